// The yardstick for start-up time, memory and idle wake-ups: a bare GTK 2 window with the same
// kinds and number of controls as Kestrova's main window, in the same places and with the same
// texts (a panel holding 16 controls, a status bar below), and no logic at all: no handlers, no
// styles, no tooltips, no script, no child process.
// With --font the panel's controls get Kestrova's font the way Kestrova sets it, which shows what
// that font alone costs.
#include <gtk/gtk.h>

#include <string>

#include "ui/texts.h"

namespace {

GtkWidget* Put(GtkWidget* fixed, GtkWidget* widget, int left, int top, int width, int height) {
  gtk_fixed_put(GTK_FIXED(fixed), widget, left, top);
  gtk_widget_set_size_request(widget, width, height);
  return widget;
}

GtkWidget* Entry(const char* text) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), text);
  return entry;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 1 && std::string(argv[1]) == "--font") {
    gtk_rc_parse_string(
        "style \"PanelComputerFont\" { font_name = \"Arial 13px\" }\n"
        "widget \"*.PanelComputer*\" style \"PanelComputerFont\"\n");
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), kWindowCaption);
  gtk_window_set_default_size(GTK_WINDOW(window), 894, 458);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* box = gtk_vbox_new(FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkWidget* client = gtk_layout_new(nullptr, nullptr);
  gtk_box_pack_start(GTK_BOX(box), client, TRUE, TRUE, 0);
  GtkWidget* panel = gtk_event_box_new();
  gtk_widget_set_name(panel, "PanelComputer");
  gtk_layout_put(GTK_LAYOUT(client), panel, 16, 0);
  gtk_widget_set_size_request(panel, 864, 432);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(panel), fixed);

  // The same order as the program's, so that the same control takes the focus.
  Put(fixed, gtk_button_new_with_label(kStartCaption), 80, 384, 112, 25);
  Put(fixed, gtk_label_new(kBefehlCaption), 24, 344, -1, -1);
  Put(fixed, Entry(kRefreshCommand), 80, 344, 640, 23);
  Put(fixed, Entry(kRemoveCommand), 240, 120, 208, 23);
  gtk_widget_set_sensitive(Put(fixed, gtk_button_new_with_label(kAbbruchCaption), 608, 384, 112, 25),
                           FALSE);
  GtkWidget* memo = gtk_frame_new(nullptr);
  GtkWidget* view = gtk_text_view_new();
  std::string lines;
  for (const std::string& line : kAnleitungLines) lines += (lines.empty() ? "" : "\n") + line;
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), lines.c_str(), -1);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
  gtk_container_add(GTK_CONTAINER(memo), view);
  Put(fixed, memo, 464, 25, 376, 248);
  Put(fixed, Entry(kFindCommand), 240, 160, 208, 23);
  Put(fixed, Entry(kInstallCommand), 24, 120, 208, 23);
  Put(fixed, gtk_button_new_with_label(kListCommand), 24, 80, 208, 25);
  Put(fixed, gtk_button_new_with_label(kChangesCommand), 240, 80, 208, 25);
  Put(fixed, gtk_button_new_with_label(kPlatzCommand), 24, 200, 208, 25);
  Put(fixed, gtk_button_new_with_label(kRefreshCommand), 24, 160, 208, 25);
  Put(fixed, gtk_button_new_with_label(kPlatzGesamtCommand), 240, 200, 208, 25);
  Put(fixed, gtk_button_new_with_label(kLoeschenCommand), 24, 288, 696, 25);
  Put(fixed, Entry(kRemoveNummerCommand), 24, 248, 424, 23);
  Put(fixed, gtk_button_new_with_label(kInternetCaption), 24, 24, 424, 25);

  GtkWidget* status = gtk_statusbar_new();
  gtk_box_pack_start(GTK_BOX(box), status, FALSE, FALSE, 0);
  gtk_statusbar_push(GTK_STATUSBAR(status), 0, kStartupMessage);

  gtk_widget_show_all(window);
  gtk_main();
}
