#include "toolkit/button.h"
#include "toolkit/style_gtk3.h"

void TButton::SetColor(TColor color) {
  // The theme paints buttons with a gradient image over the colour; both go for every state but
  // the disabled one.
  const std::string fill =
      " { background-color: " + CssColor(color) + "; background-image: none; }\n";
  AddWidgetCss(Widget(), "button" + fill + "button:hover" + fill + "button:active" + fill +
                             "button:checked" + fill + "button:focus" + fill);
}
