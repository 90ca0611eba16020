#include "toolkit/memo.h"

void TMemo::SetColor(TColor color) {
  GdkColor gdk = color.ToGdk();
  gtk_widget_modify_base(view_, GTK_STATE_NORMAL, &gdk);
}

void TMemo::EtchFrame() {}  // GTK_SHADOW_ETCHED_IN is drawn as such
