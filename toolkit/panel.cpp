/*
 * Wraps a GtkFixed in an event box and places or moves children on it at pixel positions.
 */
#include "toolkit/panel.h"

TPanel::TPanel(const char* name) : TControl(gtk_event_box_new(), name), fixed_(gtk_fixed_new()) {
  gtk_container_add(GTK_CONTAINER(Widget()), fixed_);
  gtk_widget_show(fixed_);
  // Bevel drawing differs per toolkit.
  ConnectBevel();
}

void TPanel::PutChild(GtkWidget* child, int left, int top) {
  gtk_fixed_put(GTK_FIXED(fixed_), child, left, top);
}

void TPanel::MoveChild(GtkWidget* child, int left, int top) {
  gtk_fixed_move(GTK_FIXED(fixed_), child, left, top);
}
