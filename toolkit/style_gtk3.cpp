#include "toolkit/style_gtk3.h"

namespace {

GtkCssProvider* Provider(const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  // Our own fixed rules: a parse error is a fault of the program, reported by GTK on stderr.
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  return provider;
}

}  // namespace

void AddWidgetCss(GtkWidget* widget, const std::string& css) {
  GtkCssProvider* provider = Provider(css);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void AddScreenCss(const std::string& css) {
  GtkCssProvider* provider = Provider(css);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

std::string CssColor(TColor color) {
  return "rgb(" + std::to_string(color.red) + "," + std::to_string(color.green) + "," +
         std::to_string(color.blue) + ")";
}
