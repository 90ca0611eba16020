// Where windows may be placed.
#pragma once

#include <gdk/gdk.h>

// The primary monitor's area, less what the desktop reserves (_NET_WORKAREA) when a window
// manager publishes it.
GdkRectangle PrimaryWorkArea(GdkScreen* screen);
