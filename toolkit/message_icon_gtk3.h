// The message boxes' icons, drawn by the program: 48 x 48 pixels (GTK's dialog icon size), a blue
// disc with a white "i" for information, a red disc with a white bar for an error.
#pragma once

#include <gtk/gtk.h>

// A new reference to the icon for a message of `type` (GTK_MESSAGE_ERROR: the error icon, any
// other type: the information icon); never null.
GdkPixbuf* NewMessageIcon(GtkMessageType type);
