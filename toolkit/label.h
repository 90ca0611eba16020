// A text that sizes itself and lets its parent's background show through; never focused.
#pragma once

#include <string>

#include "toolkit/control.h"

class TLabel : public TControl {
 public:
  explicit TLabel(const char* name);
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  std::string Text() const override { return Caption(); }
  void SetText(const std::string& text) override { SetCaption(text); }
  // Tells assistive technology that this label names `control` (label-for and labelled-by), so
  // that a screen reader speaks the label with it. Nothing on screen changes.
  void SetLabelFor(TControl& control);
};
