#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "toolkit/application.h"

bool InitializeToolkit(int* argc, char*** argv) {
  // An X11 program: under a Wayland desktop it runs through Xwayland, as the GTK 2 build does.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(argc, argv)) return false;
  // Every size is in pixels, whatever GDK_SCALE or the desktop asks for. Set on the display, not
  // through GDK_SCALE: the environment goes to the terminal unchanged.
  gdk_x11_display_set_window_scale(gdk_display_get_default(), 1);
  return true;
}
