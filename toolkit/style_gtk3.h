// GTK 3 styles widgets by CSS only; these give our own rules precedence over the theme's.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "toolkit/colors.h"

// Rules for `widget` alone (its own CSS nodes, not its children).
void AddWidgetCss(GtkWidget* widget, const std::string& css);
// Rules for every widget on the default screen; selectors say which.
void AddScreenCss(const std::string& css);
// GTK 2's light (1.3) and dark (0.7) shades of a colour: its lightness and saturation scaled.
GdkRGBA Shade(const GdkRGBA& color, double factor);
// The background colour the theme gives `widget`.
GdkRGBA Background(GtkWidget* widget);
// "rgb(r,g,b)".
std::string CssColor(TColor color);
