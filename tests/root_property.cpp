/*
 * Saves a named property of the default display's root window when a SavedRootProperty is built,
 * and on destruction writes back its type, format and items, or deletes it if it was absent.
 * SetWorkArea and ClearWorkArea set or remove _NET_WORKAREA through GDK meanwhile. Each change
 * ends with a sync, so the server holds it before the caller goes on.
 */
#include "tests/root_property.h"

#include <gtk/gtk.h>

#include <gdk/gdkx.h>

SavedRootProperty::SavedRootProperty(const char* name)
    : display_(GDK_DISPLAY_XDISPLAY(gdk_display_get_default())),
      root_(DefaultRootWindow(display_)),
      atom_(XInternAtom(display_, name, False)) {
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  // Reads from offset 0 up to 1 << 20 32-bit units without deleting; a missing property leaves
  // type_ at None and data null.
  XGetWindowProperty(display_, root_, atom_, 0, 1 << 20, False, AnyPropertyType, &type_, &format_,
                     &count_, &rest, &data);
  if (data != nullptr) {
    // Format 32 comes as C longs, and goes back the same way.
    const size_t unit = format_ == 32 ? sizeof(long) : static_cast<size_t>(format_ / 8);
    bytes_.assign(data, data + count_ * unit);
    XFree(data);
  }
}

SavedRootProperty::~SavedRootProperty() {
  if (type_ == 0) {
    XDeleteProperty(display_, root_, atom_);
  } else {
    XChangeProperty(display_, root_, atom_, type_, format_, PropModeReplace, bytes_.data(),
                    static_cast<int>(count_));
  }
  XSync(display_, False);
}

void SetWorkArea(long x, long y, long width, long height) {
  long values[] = {x, y, width, height};
  gdk_property_change(gdk_get_default_root_window(), gdk_atom_intern("_NET_WORKAREA", FALSE),
                      gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<guchar*>(values), 4);
  gdk_display_sync(gdk_display_get_default());
}

void ClearWorkArea() {
  gdk_property_delete(gdk_get_default_root_window(), gdk_atom_intern("_NET_WORKAREA", FALSE));
  gdk_display_sync(gdk_display_get_default());
}
