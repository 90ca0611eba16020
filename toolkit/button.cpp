/*
 * Wraps a GtkButton. Its clicks go through Fire, so OnClick runs inside the application's
 * trampoline, and only once the button has a parent.
 */
#include "toolkit/button.h"

TButton::TButton(const char* name) : TControl(gtk_button_new(), name) {
  g_signal_connect(Widget(), "clicked", G_CALLBACK(OnClicked), this);
}

void TButton::SetCaption(const std::string& caption) {
  gtk_button_set_label(GTK_BUTTON(Widget()), caption.c_str());
}

std::string TButton::Caption() const {
  const char* label = gtk_button_get_label(GTK_BUTTON(Widget()));
  // GTK returns null when no label was set; the caption is then "".
  return label != nullptr ? label : "";
}

void TButton::OnClicked(GtkButton*, gpointer self) {
  auto* button = static_cast<TButton*>(self);
  button->Fire(button->OnClick);
}
