/*
 * GTK 2 button colour: the same background is set for four widget states, so the insensitive state
 * keeps the theme's.
 */
#include "toolkit/button.h"

void TButton::SetColor(TColor color) {
  GdkColor gdk = color.ToGdk();
  for (GtkStateType state :
       {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT, GTK_STATE_SELECTED}) {
    gtk_widget_modify_bg(Widget(), state, &gdk);
  }
}
