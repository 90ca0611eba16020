#include <gtk/gtk.h>

#include "toolkit/panel.h"

namespace {

gboolean OnExpose(GtkWidget* widget, GdkEventExpose*, gpointer) {
  // The theme's light and dark shades come from the window, not from the panel, whose own style
  // derives them from its green; gtk_paint_shadow would also draw two pixels.
  GtkStyle* style = gtk_widget_get_style(gtk_widget_get_toplevel(widget));
  GdkWindow* window = gtk_widget_get_window(widget);
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  int right = area.width - 1;
  int bottom = area.height - 1;
  GdkGC* light = style->light_gc[GTK_STATE_NORMAL];
  GdkGC* dark = style->dark_gc[GTK_STATE_NORMAL];
  gdk_draw_line(window, light, 0, 0, right, 0);
  gdk_draw_line(window, light, 0, 0, 0, bottom);
  gdk_draw_line(window, dark, 0, bottom, right, bottom);
  gdk_draw_line(window, dark, right, 0, right, bottom);
  return FALSE;
}

}  // namespace

void TPanel::ConnectBevel() {
  g_signal_connect_after(Widget(), "expose-event", G_CALLBACK(OnExpose), nullptr);
}

void TPanel::SetColor(TColor color) {
  GdkColor gdk = color.ToGdk();
  gtk_widget_modify_bg(Widget(), GTK_STATE_NORMAL, &gdk);
}

void TPanel::SetFont(const std::string& font) {
  // gtk_widget_modify_font is not inherited (a button's text is a child label), but an rc style
  // bound to the panel's widget path is. Only the font goes in: the path matches every child.
  std::string style_name = std::string(Name()) + "Font";
  std::string rc = "style \"" + style_name + "\" { font_name = \"" + font + "\" }\n" +
                   "widget \"*." + Name() + "*\" style \"" + style_name + "\"\n";
  gtk_rc_parse_string(rc.c_str());
}

void TPanel::SetTabOrder(const std::vector<TControl*>& controls) {
  GList* chain = nullptr;
  for (TControl* control : controls) chain = g_list_append(chain, control->Widget());
  gtk_container_set_focus_chain(GTK_CONTAINER(fixed_), chain);
  g_list_free(chain);
}
