// The yardstick for start-up time, memory and idle wake-ups in the GTK 3 build: a bare window
// with the controls of bench/bare_window.h in a panel and a status bar below, in the panel's
// font and colours set the way the toolkit sets them (one CSS provider for the screen), on the
// X11 backend as the program runs, and no logic at all: no handlers, no tooltips, no icon, no
// script, no child process.
#include <gtk/gtk.h>

#include <cstdio>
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

std::string Hex(const unsigned char (&rgb)[3]) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

std::string PanelCss() {
  const std::string green = Hex(kBareGreen);
  return std::string("#") + kBarePanelName + ", #" + kBarePanelName +
         " * { font-family: Arial; font-size: 13px; }\n#" + kBarePanelName +
         " { background-color: " + green + "; }\n#" + kBareMemoName +
         " text { background-color: " + Hex(kBareCream) + "; }\n#" + kBareStoreButtonName +
         " { background-image: none; background-color: " + green + "; }\n";
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  const bool plain = BarePlain(argc, argv);
  if (!plain) {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, PanelCss().c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }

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
  gtk_layout_put(GTK_LAYOUT(client), panel, kBarePanelLeft, kBarePanelTop);
  gtk_widget_set_size_request(panel, kBarePanelWidth, kBarePanelHeight);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(panel), fixed);

  for (const TBareControl& control : kBareControls) {
    GtkWidget* widget = NewControl(control);
    if (control.name != nullptr) gtk_widget_set_name(widget, control.name);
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
