// The yardstick for start-up time, memory and idle wake-ups in the GTK 3 build: a bare window
// with the controls of bench/bare_window.h in a panel and a status bar below, in the panel's
// font and colours set the way the toolkit sets them (CSS: the font for the panel and all in it
// on the screen, each colour in a provider of its coloured widget's own), on the X11 backend at a
// window scale of 1 as the program runs, and no logic at all: no handlers, no tooltips, no icon, no
// script, no child process.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "bench/bare_window.h"

namespace {

GtkWidget* NewControl(const TBareControl& control) {
  switch (control.kind) {
    case TBareKind::kButton:
      return gtk_button_new_with_label(control.text);
    case TBareKind::kLabel: {
      GtkWidget* label = gtk_label_new(control.text);
      gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
      gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
      return label;
    }
    case TBareKind::kField: {
      GtkWidget* entry = gtk_entry_new();
      gtk_entry_set_text(GTK_ENTRY(entry), control.text);
      return entry;
    }
    case TBareKind::kMemo: {
      GtkWidget* memo = gtk_frame_new(nullptr);
      gtk_frame_set_shadow_type(GTK_FRAME(memo), GTK_SHADOW_ETCHED_IN);
      GtkWidget* view = gtk_text_view_new();
      gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)),
                               BareMemoText().c_str(), -1);
      gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
      gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
      gtk_container_add(GTK_CONTAINER(memo), view);
      return memo;
    }
  }
  return nullptr;
}

std::string Rgb(const unsigned char (&rgb)[3]) {
  return "rgb(" + std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," +
         std::to_string(rgb[2]) + ")";
}

// Rules for one widget's own nodes, as the toolkit gives each coloured control its own.
void AddWidgetCss(GtkWidget* widget, const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// The panel's font for everything in it, on the screen, with the theme's minimum heights and
// vertical padding taken out so that a control takes the height it is given.
void SetPanelFont() {
  const std::string panel = std::string("#") + kBarePanelName;
  const std::string css =
      panel + ", " + panel + " * { font-family: \"Arial\"; font-size: 13px; }\n" + panel +
      " button, " + panel + " entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void Paint(GtkWidget* widget, const std::string& name) {
  if (name == kBareMemoName) {
    AddWidgetCss(gtk_bin_get_child(GTK_BIN(widget)),
                 "textview, textview text { background-color: " + Rgb(kBareCream) + "; }");
    // GTK 2's etched frame.
    AddWidgetCss(widget,
                 "frame > border { border: 2px groove shade(@theme_bg_color, 0.7); "
                 "border-radius: 0; }");
  } else if (name == kBareStoreButtonName) {
    const std::string fill =
        " { background-color: " + Rgb(kBareGreen) + "; background-image: none; }\n";
    AddWidgetCss(widget, "button" + fill + "button:hover" + fill + "button:active" + fill +
                             "button:checked" + fill + "button:focus" + fill);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The program's X11 backend at a window scale of 1.
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  gdk_x11_display_set_window_scale(gdk_display_get_default(), 1);
  const bool plain = BarePlain(argc, argv);
  if (!plain) SetPanelFont();

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), kWindowCaption);
  gtk_window_set_default_size(GTK_WINDOW(window), kBareClientWidth, kBareClientHeight);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkWidget* client = gtk_layout_new(nullptr, nullptr);
  gtk_box_pack_start(GTK_BOX(box), client, TRUE, TRUE, 0);
  GtkWidget* panel = gtk_event_box_new();
  gtk_widget_set_name(panel, kBarePanelName);
  if (!plain) {
    AddWidgetCss(panel, "* { background-color: " + Rgb(kBareGreen) + "; background-image: none; }");
  }
  gtk_layout_put(GTK_LAYOUT(client), panel, kBarePanelLeft, kBarePanelTop);
  gtk_widget_set_size_request(panel, kBarePanelWidth, kBarePanelHeight);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(panel), fixed);

  for (const TBareControl& control : kBareControls) {
    GtkWidget* widget = NewControl(control);
    if (control.name != nullptr) {
      gtk_widget_set_name(widget, control.name);
      if (!plain) Paint(widget, control.name);
    }
    gtk_widget_set_sensitive(widget, control.enabled);
    gtk_fixed_put(GTK_FIXED(fixed), widget, control.left, control.top);
    gtk_widget_set_size_request(widget, control.width, control.height);
  }

  GtkWidget* status = gtk_statusbar_new();
  gtk_box_pack_start(GTK_BOX(box), status, FALSE, FALSE, 0);
  gtk_statusbar_push(GTK_STATUSBAR(status), 0, kStartupMessage);

  gtk_widget_show_all(window);
  gtk_main();
}
