// A read-only multi-line text: word wrap, no scroll bars, an etched frame. The user can select and
// copy; Tab moves on to the next control.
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

 private:
  // Where the theme draws no etched frame of its own.
  void EtchFrame();

  GtkWidget* view_;
};
