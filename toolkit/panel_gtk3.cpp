#include <gtk/gtk.h>

#include <algorithm>

#include "toolkit/panel.h"
#include "toolkit/style_gtk3.h"

namespace {

void Line(cairo_t* cr, const GdkRGBA& color, double x0, double y0, double x1, double y1) {
  gdk_cairo_set_source_rgba(cr, &color);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  // The theme's light and dark shades come from the window's background, not from the panel's
  // green, as in GTK 2; gtk_render_frame would draw the theme's border instead.
  const GdkRGBA window = Background(gtk_widget_get_toplevel(widget));
  const GdkRGBA light = Shade(window, 1.3);
  const GdkRGBA dark = Shade(window, 0.7);
  const double right = gtk_widget_get_allocated_width(widget) - 0.5;
  const double bottom = gtk_widget_get_allocated_height(widget) - 0.5;
  cairo_save(cr);
  cairo_set_line_width(cr, 1);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  Line(cr, light, 0, 0.5, right + 0.5, 0.5);
  Line(cr, light, 0.5, 0, 0.5, bottom + 0.5);
  Line(cr, dark, 0, bottom, right + 0.5, bottom);
  Line(cr, dark, right, 0, right, bottom + 0.5);
  cairo_restore(cr);
  return FALSE;
}

// Tab goes through `order` alone, then out of the panel (the window wraps round to the first).
gboolean OnFocus(GtkWidget* fixed, GtkDirectionType direction, gpointer data) {
  if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD) return FALSE;
  const auto& order = *static_cast<const std::vector<GtkWidget*>*>(data);
  if (order.empty()) return FALSE;
  const bool forward = direction == GTK_DIR_TAB_FORWARD;
  const int count = static_cast<int>(order.size());
  const int step = forward ? 1 : -1;
  GtkWidget* current = gtk_container_get_focus_child(GTK_CONTAINER(fixed));
  auto at = std::find(order.begin(), order.end(), current);
  int index = forward ? 0 : count - 1;
  if (current != nullptr && at != order.end()) {
    // A control with parts of its own (the instructions' frame) moves within them first.
    if (gtk_widget_child_focus(current, direction)) return TRUE;
    index = static_cast<int>(at - order.begin()) + step;
  }
  for (; index >= 0 && index < count; index += step) {
    if (gtk_widget_child_focus(order[static_cast<size_t>(index)], direction)) return TRUE;
  }
  // Not GtkContainer's own order either.
  g_signal_stop_emission_by_name(fixed, "focus");
  return FALSE;
}

}  // namespace

void TPanel::ConnectBevel() {
  g_signal_connect_after(Widget(), "draw", G_CALLBACK(OnDraw), nullptr);
}

void TPanel::SetColor(TColor color) {
  // The panel's own node only: a rule that matched the controls would paint them green too.
  AddWidgetCss(Widget(),
               "* { background-color: " + CssColor(color) + "; background-image: none; }");
}

void TPanel::SetFont(const std::string& font) {
  PangoFontDescription* description = pango_font_description_from_string(font.c_str());
  const int size = pango_font_description_get_size(description) / PANGO_SCALE;
  const std::string unit = pango_font_description_get_size_is_absolute(description) ? "px" : "pt";
  const std::string family = pango_font_description_get_family(description);
  pango_font_description_free(description);
  const std::string panel = std::string("#") + Name();
  // Everything inside inherits the font. The theme's minimum heights and vertical padding go, so
  // that a control takes the height it is given, as in GTK 2 (a size request in GTK 3 is only a
  // minimum).
  AddScreenCss(panel + ", " + panel + " * { font-family: \"" + family +
               "\"; font-size: " + std::to_string(size) + unit + "; }\n" + panel + " button, " +
               panel + " entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n" + panel +
               " button { padding-left: 4px; padding-right: 4px; }\n");
}

void TPanel::SetTabOrder(const std::vector<TControl*>& controls) {
  tab_order_.clear();
  for (TControl* control : controls) tab_order_.push_back(control->Widget());
  g_signal_connect(fixed_, "focus", G_CALLBACK(OnFocus), &tab_order_);
}
