// A panel that paints its own background, draws a raised one-pixel bevel and holds controls at
// fixed positions. Its font, set once, applies to everything inside it.
#pragma once

#include <string>
#include <vector>

#include "toolkit/colors.h"
#include "toolkit/control.h"

class TPanel : public TControl, public TParent {
 public:
  explicit TPanel(const char* name);

  void SetColor(TColor color);
  // A font such as "Arial 13px" (family, then size in pixels) for every widget inside the panel.
  // Must be called before the controls are made, since GTK 2 styles a widget when it is first
  // realised.
  void SetFont(const std::string& font);
  // The order in which Tab visits the controls; label and disabled controls are skipped.
  void SetTabOrder(const std::vector<TControl*>& controls);

  TApplication& Application() override { return TControl::Application(); }
  void PutChild(GtkWidget* child, int left, int top) override;
  void MoveChild(GtkWidget* child, int left, int top) override;

 private:
  // Draws the bevel after the panel has painted itself; per toolkit.
  void ConnectBevel();

  GtkWidget* fixed_;
  std::vector<GtkWidget*> tab_order_;  // used where the toolkit has no focus chain of its own
};
