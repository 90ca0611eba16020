#include "toolkit/memo.h"
#include "toolkit/style_gtk3.h"

void TMemo::SetColor(TColor color) {
  AddWidgetCss(view_, "textview, textview text { background-color: " + CssColor(color) + "; }");
}

void TMemo::EtchFrame() {
  // GTK 3's themes draw every frame shadow as one flat line. A groove of the window's dark shade
  // comes out as GTK 2's etched frame: a dark line, then a light one.
  AddWidgetCss(
      Widget(),
      "frame > border { border: 2px groove shade(@theme_bg_color, 0.7); border-radius: 0; }");
}
