#include "toolkit/screen.h"

#include <gtk/gtk.h>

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

}  // namespace

GdkRectangle PrimaryWorkArea(GdkScreen* screen) {
  const GdkRectangle monitor = PrimaryMonitor(screen);

  // Four CARDINALs: x, y, width, height. The length asked for counts bytes on the wire (32 bits
  // each); what comes back are C longs.
  constexpr gulong kWanted = 4 * 4;
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  gboolean found = gdk_property_get(
      gdk_screen_get_root_window(screen), gdk_atom_intern_static_string("_NET_WORKAREA"),
      gdk_atom_intern_static_string("CARDINAL"), 0, kWanted, FALSE, &type, &format, &length, &data);
  GdkRectangle area = monitor;
  // 32-bit CARDINALs come back as C longs.
  if (found && format == 32 && length >= static_cast<gint>(4 * sizeof(long))) {
    const long* values = reinterpret_cast<const long*>(data);
    GdkRectangle work{static_cast<int>(values[0]), static_cast<int>(values[1]),
                      static_cast<int>(values[2]), static_cast<int>(values[3])};
    if (!gdk_rectangle_intersect(&monitor, &work, &area)) area = monitor;
  }
  g_free(data);
  return area;
}
