// The status bar: docked at the bottom, system font, resize grip, never focused, and exactly one
// sunken, left-aligned panel that fills the bar. It starts empty.
#pragma once

#include <string>

#include "toolkit/form.h"

class TStatusBar {
 public:
  static constexpr int kPanelCount = 1;

  TStatusBar(TForm& form, const char* name);
  TStatusBar(const TStatusBar&) = delete;
  TStatusBar& operator=(const TStatusBar&) = delete;

  // Replaces the text of panel `index` (only 0 exists). The same text again changes nothing. A
  // new text also becomes the bar's accessible name and is announced to assistive technology,
  // as a polite live region's would be.
  void SetPanelText(int index, const std::string& text);
  const std::string& PanelText(int index) const;
  GtkWidget* Widget() const { return bar_; }
  // Whether the bar has a grip at its right end that resizes the window.
  bool HasSizeGrip() const;

 private:
  // The grip, and the panel's sunken frame where the toolkit has none of its own; per toolkit.
  void AddSizeGrip();

  GtkWidget* bar_;
  guint context_;
  std::string text_;
  bool pushed_ = false;
  GtkWidget* grip_ = nullptr;
};
