#include "toolkit/edit.h"

TEdit::TEdit(const char* name) : TControl(gtk_entry_new(), name) {
  gtk_entry_set_has_frame(GTK_ENTRY(Widget()), TRUE);
  g_signal_connect(Widget(), "changed", G_CALLBACK(OnChanged), this);
  g_signal_connect(Widget(), "button-press-event", G_CALLBACK(OnPress), this);
  // Connected before GtkEntry's class handler: that one returns TRUE for button 1, so a handler
  // connected after it never runs.
  g_signal_connect(Widget(), "button-release-event", G_CALLBACK(OnRelease), this);
}

TEdit::~TEdit() {
  if (pending_change_ != 0) g_source_remove(pending_change_);
}

void TEdit::SetText(const std::string& text) {
  setting_text_ = true;
  gtk_entry_set_text(GTK_ENTRY(Widget()), text.c_str());
  setting_text_ = false;
  gtk_editable_set_position(GTK_EDITABLE(Widget()), 0);
}

std::string TEdit::Text() const { return gtk_entry_get_text(GTK_ENTRY(Widget())); }

void TEdit::OnChanged(GtkEditable*, gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  if (edit->setting_text_ || edit->pending_change_ != 0) return;
  edit->pending_change_ = g_idle_add(OnIdleChange, edit);
}

gboolean TEdit::OnIdleChange(gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  edit->pending_change_ = 0;
  edit->Fire(edit->OnChange);
  return G_SOURCE_REMOVE;
}

gboolean TEdit::OnPress(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
  edit->pressed_ = true;
  // GTK places the caret on a focusing click; the whole text is selected on release instead.
  edit->focusing_click_ = !gtk_widget_has_focus(widget);
  return FALSE;
}

gboolean TEdit::OnRelease(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  if (event->button != 1 || !edit->pressed_) return FALSE;
  edit->pressed_ = false;
  if (edit->focusing_click_) {
    edit->focusing_click_ = false;
    gtk_editable_select_region(GTK_EDITABLE(widget), 0, -1);
  }
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  bool inside = event->x >= 0 && event->y >= 0 && event->x < area.width && event->y < area.height;
  if (inside) edit->Fire(edit->OnClick);
  return FALSE;
}
