#include "toolkit/edit.h"

#include <cstring>
#include <utility>

#include "toolkit/message_box.h"

TEdit::TEdit(const char* name) : TControl(gtk_entry_new(), name) {
  gtk_entry_set_has_frame(GTK_ENTRY(Widget()), TRUE);
  g_signal_connect(Widget(), "changed", G_CALLBACK(OnChanged), this);
  g_signal_connect(Widget(), "button-press-event", G_CALLBACK(OnPress), this);
  // Connected before GtkEntry's class handler: that one returns TRUE for button 1, so a handler
  // connected after it never runs.
  g_signal_connect(Widget(), "button-release-event", G_CALLBACK(OnRelease), this);
  // Before the class handlers, which would insert or delete.
  g_signal_connect(Widget(), "insert-text", G_CALLBACK(OnInsertText), this);
  g_signal_connect(Widget(), "delete-text", G_CALLBACK(OnDeleteText), this);
}

TEdit::~TEdit() {
  for (guint source : {pending_change_, refusal_.forget, refusal_.notice}) {
    if (source != 0) g_source_remove(source);
  }
}

void TEdit::SetText(const std::string& text) {
  // Cutting it would change what the text says, and a command must run whole or not at all.
  // A longer text is a program's fault, never a user's: what an edit holds always fits.
  g_return_if_fail(static_cast<long>(text.size()) <= kEditMaxBytes);
  setting_text_ = true;
  gtk_entry_set_text(GTK_ENTRY(Widget()), text.c_str());
  setting_text_ = false;
  gtk_editable_set_position(GTK_EDITABLE(Widget()), 0);
}

std::string TEdit::Text() const { return gtk_entry_get_text(GTK_ENTRY(Widget())); }

void TEdit::OnChanged(GtkEditable*, gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  if (edit->setting_text_ || edit->refusal_.hides_changes || edit->pending_change_ != 0) return;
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
  if (edit->focusing_click_) {
    // The entry keeps its selection while it is not focused. A press inside that would count as
    // the start of a drag of the selected text, and GTK's release, after ours, would then put the
    // caret where the press was, over the whole text selected on release.
    GtkEditable* editable = GTK_EDITABLE(widget);
    const gint caret = gtk_editable_get_position(editable);
    gtk_editable_select_region(editable, caret, caret);
  }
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

// Refusing an insert that would not fit rests on the order in which GTK acts on the user's
// paste, drop or key, each one action in one dispatch of the main loop:
//  1. Over a selection it first deletes the selection ("delete-text"), then inserts
//     ("insert-text"). Undoing the insert therefore means putting the deletion back.
//  2. "changed" follows each, but it may come only at the end of the action, after the
//     "insert-text" handler has returned: the change of a deletion put back must still be hidden.
//  3. After "insert-text" GTK moves the caret, also when the insert was stopped: the selection
//     to put back is taken before.
//  4. An idle callback added during the action runs only after it: a deletion is the one that
//     made room for an insert until then, and the notice comes outside GTK's handlers.
//  5. The notice takes the primary selection, which clears the edit's selection: that is put
//     back only after the notice.

void TEdit::OnDeleteText(GtkEditable* editable, gint start, gint end, gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  if (!edit->setting_text_) edit->RememberDeletion(editable, start, end);
}

void TEdit::RememberDeletion(GtkEditable* editable, gint start, gint end) {
  gchar* text = gtk_editable_get_chars(editable, start, end);
  const int caret = gtk_editable_get_position(editable);
  refusal_.deletion =
      TDeletion{start, text, caret, caret == start ? end : start, pending_change_ != 0};
  g_free(text);
  // Forgotten once the action has ended (4).
  if (refusal_.forget == 0) refusal_.forget = g_idle_add(OnIdleForget, this);
}

gboolean TEdit::OnIdleForget(gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  edit->refusal_.forget = 0;
  edit->refusal_.deletion.reset();
  return G_SOURCE_REMOVE;
}

void TEdit::OnInsertText(GtkEditable* editable, const gchar* text, gint length, gint*,
                         gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  if (edit->setting_text_) return;
  const long now =
      static_cast<long>(gtk_entry_buffer_get_bytes(gtk_entry_get_buffer(GTK_ENTRY(editable))));
  const long more = length >= 0 ? length : static_cast<long>(strlen(text));
  if (now + more > kEditMaxBytes) edit->Refuse(editable);
}

void TEdit::Refuse(GtkEditable* editable) {
  g_signal_stop_emission_by_name(editable, "insert-text");
  // Typing or pasting over a selection deleted it first (1): put it back.
  if (refusal_.deletion) {
    const TDeletion deletion = std::move(*refusal_.deletion);
    refusal_.deletion.reset();
    PutBack(editable, deletion);
  } else {
    // Before GTK moves the caret (3).
    gint start = 0, end = 0;
    gtk_editable_get_selection_bounds(editable, &start, &end);
    refusal_.caret = gtk_editable_get_position(editable);
    refusal_.anchor = refusal_.caret == start ? end : start;
  }
  // Outside GTK's handlers, once the action has ended (4).
  if (refusal_.notice == 0) refusal_.notice = g_idle_add(OnIdleRefused, this);
}

void TEdit::PutBack(GtkEditable* editable, const TDeletion& deletion) {
  setting_text_ = true;  // neither checked nor reported: it only puts back what was there
  gint at = deletion.start;
  gtk_editable_insert_text(editable, deletion.text.c_str(), static_cast<gint>(deletion.text.size()),
                           &at);
  setting_text_ = false;
  refusal_.caret = deletion.caret;
  refusal_.anchor = deletion.anchor;
  // The text is as it was: the deletion was no change to report, also when GTK tells of it only
  // after this (2).
  if (!deletion.change_pending && pending_change_ != 0) {
    g_source_remove(pending_change_);
    pending_change_ = 0;
  }
  refusal_.hides_changes = !deletion.change_pending;
}

gboolean TEdit::OnIdleRefused(gpointer self) {
  auto* edit = static_cast<TEdit*>(self);
  TRefusal& refusal = edit->refusal_;
  refusal.notice = 0;
  refusal.hides_changes = false;
  if (!edit->too_long_notice_.empty()) {
    edit->Fire([&notice = edit->too_long_notice_](TControl&) { ShowNotice(notice); });
  }
  // Only after the notice (5).
  gtk_editable_select_region(GTK_EDITABLE(edit->Widget()), refusal.anchor, refusal.caret);
  return G_SOURCE_REMOVE;
}
