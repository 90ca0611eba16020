#include "toolkit/status_bar.h"

namespace {
// Screen readers present a name change only for the focused object, and the status bar never
// has the focus: the announcement (AT-SPI's object:announcement) is what makes them speak it.
void Announce(GtkWidget* bar, const std::string& text) {
  AtkObject* accessible = gtk_widget_get_accessible(bar);
  atk_object_set_name(accessible, text.c_str());
#if ATK_CHECK_VERSION(2, 50, 0)
  g_signal_emit_by_name(accessible, "notification", text.c_str(), ATK_LIVE_POLITE);
#elif ATK_CHECK_VERSION(2, 46, 0)
  g_signal_emit_by_name(accessible, "announcement", text.c_str());
#endif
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

void TStatusBar::SetPanelText(TPanelIndex, const std::string& text) {
  if (pushed_ && text == text_) return;
  // Exactly one message on the stack: pushing alone would grow it forever.
  if (pushed_) gtk_statusbar_pop(GTK_STATUSBAR(bar_), context_);
  gtk_statusbar_push(GTK_STATUSBAR(bar_), context_, text.c_str());
  text_ = text;
  pushed_ = true;
  Announce(bar_, text);
}

const std::string& TStatusBar::PanelText(TPanelIndex) const { return text_; }
