#include "toolkit/screen.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <array>

namespace {

GdkRectangle PrimaryMonitor(GdkScreen* screen) {
  GdkRectangle monitor;
#if GTK_CHECK_VERSION(3, 22, 0)
  GdkDisplay* display = gdk_screen_get_display(screen);
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  // Without a primary one (RandR names none), the first, as GTK 2 takes it.
  if (primary == nullptr) primary = gdk_display_get_monitor(display, 0);
  gdk_monitor_get_geometry(primary, &monitor);
#else
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_primary_monitor(screen), &monitor);
#endif
  return monitor;
}

// `start` of a span of `length` moved inside the span of `room_length` from `room`; a span too
// long for the room starts where the room does.
int Inside(int start, int length, int room, int room_length) {
  return std::max(room, std::min(start, room + room_length - length));
}

// The first four 32-bit CARDINALs of `property` on `window`, if it has that many.
std::optional<std::array<int, 4>> FourCardinals(GdkWindow* window, const char* property) {
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  std::optional<std::array<int, 4>> values;
  // The length asked for counts bytes on the wire (32 bits each); what comes back are C longs.
  if (gdk_property_get(window, gdk_atom_intern_static_string(property),
                       gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format,
                       &length, &data) &&
      format == 32 && length >= static_cast<gint>(4 * sizeof(long))) {
    const long* longs = reinterpret_cast<const long*>(data);
    values = std::array<int, 4>{static_cast<int>(longs[0]), static_cast<int>(longs[1]),
                                static_cast<int>(longs[2]), static_cast<int>(longs[3])};
  }
  g_free(data);
  return values;
}

}  // namespace

GdkRectangle PrimaryWorkArea(GdkScreen* screen) {
  const GdkRectangle monitor = PrimaryMonitor(screen);
  GdkRectangle area = monitor;
  // x, y, width, height
  if (auto work = FourCardinals(gdk_screen_get_root_window(screen), "_NET_WORKAREA")) {
    const GdkRectangle rectangle{(*work)[0], (*work)[1], (*work)[2], (*work)[3]};
    if (!gdk_rectangle_intersect(&monitor, &rectangle, &area)) area = monitor;
  }
  return area;
}

GdkPoint CentredOnScreen(GdkScreen* screen, int width, int height) {
  const GdkRectangle monitor = PrimaryMonitor(screen);
  const GdkRectangle area = PrimaryWorkArea(screen);
  return GdkPoint{Inside(monitor.x + (monitor.width - width) / 2, width, area.x, area.width),
                  Inside(monitor.y + (monitor.height - height) / 2, height, area.y, area.height)};
}

std::optional<TFrameExtents> PublishedFrameExtents(GdkWindow* window) {
  // left, right, top, bottom
  const auto sides = FourCardinals(window, "_NET_FRAME_EXTENTS");
  if (!sides) return std::nullopt;
  return TFrameExtents{(*sides)[0], (*sides)[1], (*sides)[2], (*sides)[3]};
}

std::optional<TFrameExtents> AskFrameExtents(GtkWidget* window, int timeout_ms) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  GdkAtom request = gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS");
  if (!gdk_x11_screen_supports_net_wm_hint(screen, request)) return std::nullopt;
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  // The manager fits the frame to the size hints (no resize handles on a window of fixed size),
  // which GTK sets only after realizing: those of a fixed size go first, as GTK will set them.
  if (!gtk_window_get_resizable(GTK_WINDOW(window))) {
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    GdkGeometry fixed{};
    fixed.min_width = fixed.max_width = width;
    fixed.min_height = fixed.max_height = height;
    // A set of flags, which the analyzer takes for a single value of the enum.
    // NOLINTNEXTLINE(clang-analyzer-optin.core.EnumCastOutOfRange)
    const auto hints = GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE);
    gdk_window_set_geometry_hints(gdk_window, &fixed, hints);
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(gdk_window);
  event.xclient.message_type =
      gdk_x11_atom_to_xatom_for_display(gdk_screen_get_display(screen), request);
  event.xclient.format = 32;
  XSendEvent(GDK_WINDOW_XDISPLAY(gdk_window), GDK_WINDOW_XID(gdk_screen_get_root_window(screen)),
             False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // The answer is the property itself. Each read is a round trip that leaves every event where
  // it is, queued for GTK, so nothing of the program runs while the manager is asked.
  const gint64 deadline = g_get_monotonic_time() + gint64{timeout_ms} * 1000;
  for (;;) {
    if (auto extents = PublishedFrameExtents(gdk_window)) return extents;
    if (g_get_monotonic_time() >= deadline) return std::nullopt;
    g_usleep(1000);
  }
}
