#include "toolkit/control.h"

#include "toolkit/application.h"
#include "toolkit/tooltips.h"

TControl::TControl(GtkWidget* widget, const char* name) : widget_(widget) {
  // Held until the window that will contain it is destroyed, even if it never gets a parent.
  g_object_ref_sink(widget_);
  gtk_widget_set_name(widget_, name);
  gtk_widget_show(widget_);
}

void TControl::SetParent(TParent& parent) {
  parent_ = &parent;
  parent_->PutChild(widget_, left_, top_);
}

TControl::~TControl() {
  // The widgets live until the window is destroyed, after the controls: no signal may reach a
  // control that is gone.
  g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  g_object_unref(widget_);
}

const char* TControl::Name() const { return gtk_widget_get_name(widget_); }

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  if (parent_ != nullptr) parent_->MoveChild(widget_, left, top);
  gtk_widget_set_size_request(widget_, width, height);
}

void TControl::SetHint(const std::string& hint) {
  InstallHint(widget_, hint);
  // The tooltip is drawn on request (query-tooltip), so the accessibility layer never sees it.
  atk_object_set_description(Accessible(), hint.c_str());
}

void TControl::SetAccessibleName(const std::string& name) {
  atk_object_set_name(Accessible(), name.c_str());
}

void TControl::SetEnabled(bool enabled) { gtk_widget_set_sensitive(widget_, enabled); }

bool TControl::Enabled() const { return gtk_widget_get_sensitive(widget_); }

void TControl::Fire(const TNotifyEvent& handler) {
  if (!handler || parent_ == nullptr) return;
  Application().Invoke([&] { handler(*this); });
}
