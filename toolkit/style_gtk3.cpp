/*
 * Builds CSS providers from rule strings and installs them at application priority, either on one
 * widget or on the default screen. It also derives GTK 2's light and dark shades from a widget's
 * theme background. Shade converts RGB to HLS, scales lightness and saturation by the factor,
 * clamps both to 0..1 and converts back.
 */
#include "toolkit/style_gtk3.h"

#include <algorithm>
#include <cmath>

namespace {

GtkCssProvider* Provider(const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  // Our own fixed rules: a parse error is a fault of the program, reported by GTK on stderr.
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  return provider;
}

}  // namespace

void AddWidgetCss(GtkWidget* widget, const std::string& css) {
  GtkCssProvider* provider = Provider(css);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context keeps its own reference, so the provider lives on after this unref.
  g_object_unref(provider);
}

void AddScreenCss(const std::string& css) {
  GtkCssProvider* provider = Provider(css);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

std::string CssColor(TColor color) {
  return "rgb(" + std::to_string(color.red) + "," + std::to_string(color.green) + "," +
         std::to_string(color.blue) + ")";
}

// GTK 2's light and dark shades of a colour: its lightness times 1.3 and 0.7, in HLS.
GdkRGBA Shade(const GdkRGBA& color, double factor) {
  const double max = std::max({color.red, color.green, color.blue});
  const double min = std::min({color.red, color.green, color.blue});
  double lightness = (max + min) / 2;
  double saturation = 0;
  double hue = 0;
  if (max != min) {
    const double delta = max - min;
    saturation = lightness <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
    if (color.red == max) {
      hue = (color.green - color.blue) / delta;
    } else if (color.green == max) {
      hue = 2 + (color.blue - color.red) / delta;
    } else {
      hue = 4 + (color.red - color.green) / delta;
    }
    hue *= 60;
    // Keeps hue within 0..360; red as the maximum with green below blue gives a negative value
    // before this.
    if (hue < 0) hue += 360;
  }
  // A grey 0.8 has saturation 0: with factor 1.3 its lightness 1.04 clamps to 1 (white), and with
  // 0.7 it becomes 0.56.
  lightness = std::clamp(lightness * factor, 0.0, 1.0);
  saturation = std::clamp(saturation * factor, 0.0, 1.0);
  auto channel = [&](double h) {
    const double m2 = lightness <= 0.5 ? lightness * (1 + saturation)
                                       : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    // h arrives between -120 and 480; adding 360 before fmod maps it back into 0..360.
    h = std::fmod(h + 360, 360);
    if (h < 60) return m1 + (m2 - m1) * h / 60;
    if (h < 180) return m2;
    if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
  };
  if (saturation == 0) return GdkRGBA{lightness, lightness, lightness, color.alpha};
  return GdkRGBA{channel(hue + 120), channel(hue), channel(hue - 120), color.alpha};
}

GdkRGBA Background(GtkWidget* widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  GdkRGBA* color = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), "background-color", &color,
                        nullptr);
  // Without a colour from the theme, light grey is used.
  GdkRGBA result = color != nullptr ? *color : GdkRGBA{0.8, 0.8, 0.8, 1};
  gdk_rgba_free(color);
  return result;
}
