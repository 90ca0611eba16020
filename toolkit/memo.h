// A read-only multi-line text: word wrap, no scroll bars, an etched frame. The user can select and
// copy; Tab moves on to the next control. Blanks at the end of a line never make it wrap, on any
// Pango version.
#pragma once

#include <string>
#include <vector>

#include "toolkit/colors.h"
#include "toolkit/control.h"

class TMemo : public TControl {
 public:
  explicit TMemo(const char* name);

  void SetLines(const std::vector<std::string>& lines);
  std::string Text() const override;  // the lines joined by line feeds
  void SetColor(TColor color);
  GtkWidget* TextView() const { return view_; }

 protected:
  // The text itself, not its frame, is what a screen reader lands on.
  GtkWidget* AccessibleWidget() const override { return view_; }

 private:
  static constexpr char kHangingTag[] = "trailing-blanks";
  // How many of the blanks that end a paragraph this Pango lets hang past the wrap width (0, 1,
  // or all: int's maximum); asked once a process, in `widget`'s font.
  static int HangingBlanks(GtkWidget* widget);
  static GtkTextTag* HangingTag(GtkTextBuffer* buffer);
  void HangTrailingBlanks(GtkTextBuffer* buffer);
  // Where the theme draws no etched frame of its own.
  void EtchFrame();

  GtkWidget* view_;
};
