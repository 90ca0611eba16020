#include <algorithm>

#include "toolkit/status_bar.h"
#include "toolkit/style_gtk3.h"

namespace {

// As wide as GTK 2's grip.
constexpr int kGripWidth = 18;

gboolean OnGripDraw(GtkWidget* grip, cairo_t* cr, gpointer) {
  // Diagonal ridges towards the corner, in the theme's light and dark of the bar's background:
  // what GTK 2 draws there.
  const GdkRGBA base = Background(gtk_widget_get_toplevel(grip));
  const GdkRGBA light = Shade(base, 1.3);
  const GdkRGBA dark = Shade(base, 0.7);
  const int width = gtk_widget_get_allocated_width(grip);
  const int height = gtk_widget_get_allocated_height(grip);
  const int side = std::min(width, height);
  const double right = width;
  const double bottom = height;
  cairo_set_line_width(cr, 1);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (int offset = 0; offset + 2 < side; offset += 4) {
    const GdkRGBA* colors[] = {&light, &dark, &dark};
    for (int i = 0; i < 3; ++i) {
      const double from = side - offset - i - 0.5;
      gdk_cairo_set_source_rgba(cr, colors[i]);
      cairo_move_to(cr, right - from, bottom);
      cairo_line_to(cr, right, bottom - from);
      cairo_stroke(cr);
    }
  }
  return FALSE;
}

gboolean OnGripPress(GtkWidget* grip, GdkEventButton* event, gpointer) {
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(grip));
  const auto x = static_cast<gint>(event->x_root);
  const auto y = static_cast<gint>(event->y_root);
  // The first button resizes from the corner, the others move the window, as GTK 2's grip does.
  if (event->button == GDK_BUTTON_PRIMARY) {
    gtk_window_begin_resize_drag(window, GDK_WINDOW_EDGE_SOUTH_EAST,
                                 static_cast<gint>(event->button), x, y, event->time);
  } else {
    gtk_window_begin_move_drag(window, static_cast<gint>(event->button), x, y, event->time);
  }
  return TRUE;
}

void OnGripRealize(GtkWidget* grip, gpointer) {
  GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(grip), "se-resize");
  gdk_window_set_cursor(gtk_widget_get_window(grip), cursor);
  if (cursor != nullptr) g_object_unref(cursor);
}

}  // namespace

void TStatusBar::AddSizeGrip() {
  // GTK 3 draws neither the grip nor a frame round the text.
  // Nor does it reach the window's edges: it comes with margins all round.
  gtk_widget_set_margin_start(bar_, 0);
  gtk_widget_set_margin_end(bar_, 0);
  gtk_widget_set_margin_top(bar_, 0);
  gtk_widget_set_margin_bottom(bar_, 0);
  AddWidgetCss(bar_, "statusbar { padding: 0; margin: 0; min-height: 0; }");
  GtkWidget* frame = gtk_widget_get_parent(gtk_statusbar_get_message_area(GTK_STATUSBAR(bar_)));
  if (GTK_IS_FRAME(frame)) {
    // A line round the text; GTK 2's two-pixel sunken frame would make the bar taller than the
    // space below the panel.
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    AddWidgetCss(frame,
                 "frame > border { border-style: solid; border-width: 1px; border-radius: 0;"
                 " border-color: shade(@theme_bg_color, 0.7) shade(@theme_bg_color, 1.3)"
                 " shade(@theme_bg_color, 1.3) shade(@theme_bg_color, 0.7); }");
  }
  grip_ = gtk_drawing_area_new();
  gtk_widget_set_size_request(grip_, kGripWidth, -1);
  gtk_widget_add_events(grip_, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(grip_, "draw", G_CALLBACK(OnGripDraw), nullptr);
  g_signal_connect(grip_, "button-press-event", G_CALLBACK(OnGripPress), nullptr);
  g_signal_connect_after(grip_, "realize", G_CALLBACK(OnGripRealize), nullptr);
  gtk_box_pack_end(GTK_BOX(bar_), grip_, FALSE, FALSE, 0);
  gtk_widget_show(grip_);
}

bool TStatusBar::HasSizeGrip() const { return grip_ != nullptr && gtk_widget_get_visible(grip_); }
