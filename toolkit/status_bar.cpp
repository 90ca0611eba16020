#include "toolkit/status_bar.h"

#include "exec/errors.h"

namespace {
void CheckIndex(int index) {
  if (index < 0 || index >= TStatusBar::kPanelCount) throw ListIndexOutOfBounds();
}
}  // namespace

TStatusBar::TStatusBar(TForm& form, const char* name) : bar_(gtk_statusbar_new()) {
  gtk_widget_set_name(bar_, name);
  AddSizeGrip();
  gtk_widget_set_can_focus(bar_, FALSE);
  context_ = gtk_statusbar_get_context_id(GTK_STATUSBAR(bar_), "panel");
  form.DockBottom(bar_);
  gtk_widget_show(bar_);
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
  CheckIndex(index);
  if (pushed_ && text == text_) return;
  // Exactly one message on the stack: pushing alone would grow it forever.
  if (pushed_) gtk_statusbar_pop(GTK_STATUSBAR(bar_), context_);
  gtk_statusbar_push(GTK_STATUSBAR(bar_), context_, text.c_str());
  text_ = text;
  pushed_ = true;
}

const std::string& TStatusBar::PanelText(int index) const {
  CheckIndex(index);
  return text_;
}
