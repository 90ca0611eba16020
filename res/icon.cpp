#include "res/icon.h"

#include "res/icon.xpm"

GdkPixbuf* NewIcon() { return gdk_pixbuf_new_from_xpm_data(const_cast<const char**>(kIconXpm)); }
