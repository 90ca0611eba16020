// A framed single-line edit. Entering it by Tab or by a click selects its whole text, which is no
// change of text.
//
// It holds at most kEditMaxBytes bytes of UTF-8 (GTK's entry would silently drop the rest of an
// insert). A paste, drop or typing that would not fit whole is refused: the edit stays exactly
// as it was (text, caret and selection) and a plain notice says why (SetTooLongNotice).
#pragma once

#include <optional>
#include <string>

#include "toolkit/control.h"

inline constexpr long kEditMaxBytes = 65534;

class TEdit : public TControl {
 public:
  explicit TEdit(const char* name);
  ~TEdit() override;

  // Replaces the text and puts the caret at its start. Not reported as a change. The text must
  // fit: a longer one is a caller's fault, which GLib reports as a critical warning, and leaves
  // the edit as it was.
  void SetText(const std::string& text) override;
  std::string Text() const override;
  // The text of the plain notice after a refused insert; none while it is empty.
  void SetTooLongNotice(const std::string& notice) { too_long_notice_ = notice; }

  // After every change of text by the user: once, at the next idle moment, with the text as it
  // then stands (typing over a selection changes it twice, to "" and then to the new text).
  TNotifyEvent OnChange;
  // After a left click (press and release) inside the edit.
  TNotifyEvent OnClick;

 private:
  static void OnChanged(GtkEditable*, gpointer self);
  static gboolean OnIdleChange(gpointer self);
  static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static void OnInsertText(GtkEditable* editable, const gchar* text, gint length, gint*,
                           gpointer self);
  static void OnDeleteText(GtkEditable* editable, gint start, gint end, gpointer self);
  static gboolean OnIdleForget(gpointer self);
  static gboolean OnIdleRefused(gpointer self);

  // The refusal of an insert that would not fit: all that it keeps, entered by Refuse and ended
  // by OnIdleRefused. edit.cpp states the order of GTK's signals that it relies on.
  struct TDeletion {  // what the user's last deletion removed, and the selection before it
    int start = 0;
    std::string text;
    int caret = 0;
    int anchor = 0;
    bool change_pending = false;  // an earlier change was still to be reported
  };
  struct TRefusal {
    std::optional<TDeletion> deletion;  // while the action that deleted runs
    guint forget = 0;                   // the idle source that ends `deletion`
    guint notice = 0;                   // the idle source of OnIdleRefused
    int caret = 0;                      // the selection to put back after the notice
    int anchor = 0;
    bool hides_changes = false;  // from putting a deletion back until the notice
  };
  void RememberDeletion(GtkEditable* editable, gint start, gint end);
  void Refuse(GtkEditable* editable);
  void PutBack(GtkEditable* editable, const TDeletion& deletion);

  std::string too_long_notice_;
  TRefusal refusal_;
  guint pending_change_ = 0;
  bool setting_text_ = false;
  bool pressed_ = false;
  bool focusing_click_ = false;
};
