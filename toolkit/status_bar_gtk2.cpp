#include "toolkit/status_bar.h"

// GTK 2's own grip, in a sunken frame of the style's shadow type.
void TStatusBar::AddSizeGrip() { gtk_statusbar_set_has_resize_grip(GTK_STATUSBAR(bar_), TRUE); }

bool TStatusBar::HasSizeGrip() const {
  return gtk_statusbar_get_has_resize_grip(GTK_STATUSBAR(bar_));
}
