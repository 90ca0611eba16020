// Push buttons. None is ever a default button, so Enter in an edit presses nothing.
#pragma once

#include <string>

#include "toolkit/colors.h"
#include "toolkit/control.h"

class TButton : public TControl {
 public:
  explicit TButton(const char* name);

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  std::string Text() const override { return Caption(); }
  void SetText(const std::string& text) override { SetCaption(text); }
  // The button's colour in its normal, pressed, hover and selected states.
  void SetColor(TColor color);

  TNotifyEvent OnClick;

 private:
  static void OnClicked(GtkButton*, gpointer self);
};

// A button that could carry an image; none is set, so it looks like the others.
class TBitBtn : public TButton {
 public:
  using TButton::TButton;
};
