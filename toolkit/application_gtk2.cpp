/*
 * GTK 2 start-up: gtk_init_check returns false, rather than exiting, when no display opens.
 */
#include <gtk/gtk.h>

#include "toolkit/application.h"

bool InitializeToolkit(int* argc, char*** argv) { return gtk_init_check(argc, argv); }
