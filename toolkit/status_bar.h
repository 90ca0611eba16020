// The status bar: docked at the bottom, system font, resize grip, never focused, and exactly one
// sunken, left-aligned panel that fills the bar. It starts empty.
#pragma once

#include <string>

#include "toolkit/form.h"

// A panel's index, checked where it is written: the bar has only panel 0, so any other index
// does not compile.
class TPanelIndex {
 public:
  // Not explicit: every call writes a plain 0.
  consteval TPanelIndex(int index) {
    if (index != 0) OnlyPanelZeroExists();
  }

 private:
  static void OnlyPanelZeroExists();  // not constexpr: calling it is what fails to compile
};

class TStatusBar {
 public:
  TStatusBar(TForm& form, const char* name);
  TStatusBar(const TStatusBar&) = delete;
  TStatusBar& operator=(const TStatusBar&) = delete;

  // Replaces the text of panel `index` (only 0 exists). The same text again changes nothing. A
  // new text also becomes the bar's accessible name and is announced to assistive technology,
  // as a polite live region's would be.
  void SetPanelText(TPanelIndex index, const std::string& text);
  const std::string& PanelText(TPanelIndex index) const;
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
