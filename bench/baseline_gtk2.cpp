// The yardstick for start-up time, memory and idle wake-ups in the GTK 2 build: a bare window
// with the controls of bench/bare_window.h in a panel and a status bar below, in the panel's
// font and colours set the way the toolkit sets them (an rc style bound to the panel's widget
// path for the font, the widgets' own styles for the colours), and no logic at all: no
// handlers, no tooltips, no icon, no script, no child process.
#include <gtk/gtk.h>

#include <string>

#include "bench/bare_window.h"

namespace {

GdkColor Color(const unsigned char (&rgb)[3]) {
  return GdkColor{0, static_cast<guint16>(rgb[0] * 257), static_cast<guint16>(rgb[1] * 257),
                  static_cast<guint16>(rgb[2] * 257)};
}

GtkWidget* NewControl(const TBareControl& control) {
  switch (control.kind) {
    case TBareKind::kButton:
      return gtk_button_new_with_label(control.text);
    case TBareKind::kLabel: {
      GtkWidget* label = gtk_label_new(control.text);
      gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.0f);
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

void Paint(GtkWidget* widget, const std::string& name) {
  if (name == kBareMemoName) {
    GdkColor cream = Color(kBareCream);
    gtk_widget_modify_base(gtk_bin_get_child(GTK_BIN(widget)), GTK_STATE_NORMAL, &cream);
  } else if (name == kBareStoreButtonName) {
    GdkColor green = Color(kBareGreen);
    for (GtkStateType state :
         {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT, GTK_STATE_SELECTED}) {
      gtk_widget_modify_bg(widget, state, &green);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool plain = BarePlain(argc, argv);
  if (!plain) {
    // Before any widget is styled, as in the program.
    const std::string rc = std::string("style \"PanelComputerFont\" { font_name = \"") +
                           kBarePanelFont + "\" }\nwidget \"*." + kBarePanelName +
                           "*\" style \"PanelComputerFont\"\n";
    gtk_rc_parse_string(rc.c_str());
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), kWindowCaption);
  gtk_window_set_default_size(GTK_WINDOW(window), kBareClientWidth, kBareClientHeight);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* box = gtk_vbox_new(FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkWidget* client = gtk_layout_new(nullptr, nullptr);
  gtk_box_pack_start(GTK_BOX(box), client, TRUE, TRUE, 0);
  GtkWidget* panel = gtk_event_box_new();
  gtk_widget_set_name(panel, kBarePanelName);
  if (!plain) {
    GdkColor green = Color(kBareGreen);
    gtk_widget_modify_bg(panel, GTK_STATE_NORMAL, &green);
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
