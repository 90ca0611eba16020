// A framed single-line edit without length limit. Entering it by Tab or by a click selects its
// whole text, which is no change of text.
#pragma once

#include <string>

#include "toolkit/control.h"

class TEdit : public TControl {
 public:
  explicit TEdit(const char* name);
  ~TEdit() override;

  // Replaces the text and puts the caret at its start. Not reported as a change.
  void SetText(const std::string& text) override;
  std::string Text() const override;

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

  guint pending_change_ = 0;
  bool setting_text_ = false;
  bool pressed_ = false;
  bool focusing_click_ = false;
};
