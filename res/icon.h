// The program's icon: 32 x 32 pixels in 16 colours, a red fish outline on bright green.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

// A new reference to the picture compiled into the program; never null, needs no image loader.
GdkPixbuf* NewIcon();
