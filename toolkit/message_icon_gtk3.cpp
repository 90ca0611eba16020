// The themed dialog icons would be decoded from the icon theme's PNG or SVG files, and newer
// gdk-pixbuf releases decode every image in sandboxed helper processes that a minimal system may
// not allow to run (GTK 3 then aborts). Drawn with cairo, the icons need no image loader at all.
#include "toolkit/message_icon_gtk3.h"

#include <numbers>

namespace {

constexpr int kSide = 48;  // GTK_ICON_SIZE_DIALOG
constexpr double kCentre = kSide / 2.0;
constexpr double kRadius = 21.0;

struct TRgb {
  double red, green, blue;
};
constexpr TRgb kInformationBlue{0x35 / 255.0, 0x84 / 255.0, 0xe4 / 255.0};
constexpr TRgb kErrorRed{0xe0 / 255.0, 0x1b / 255.0, 0x24 / 255.0};

void SetColour(cairo_t* cr, const TRgb& colour, double factor = 1.0) {
  cairo_set_source_rgb(cr, colour.red * factor, colour.green * factor, colour.blue * factor);
}

// The disc, lighter at the top, with a darker rim.
void DrawDisc(cairo_t* cr, const TRgb& colour) {
  cairo_arc(cr, kCentre, kCentre, kRadius, 0, 2 * std::numbers::pi);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, kCentre - kRadius, 0, kCentre + kRadius);
  cairo_pattern_add_color_stop_rgb(shade, 0, colour.red + (1 - colour.red) * 0.25,
                                   colour.green + (1 - colour.green) * 0.25,
                                   colour.blue + (1 - colour.blue) * 0.25);
  cairo_pattern_add_color_stop_rgb(shade, 1, colour.red * 0.85, colour.green * 0.85,
                                   colour.blue * 0.85);
  cairo_set_source(cr, shade);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(shade);
  SetColour(cr, colour, 0.7);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

// A white stroke with round ends from (x0, y0) to (x1, y1).
void DrawStroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

void DrawInformation(cairo_t* cr) {
  DrawDisc(cr, kInformationBlue);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_arc(cr, kCentre, 14.5, 3.5, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  DrawStroke(cr, kCentre, 22.5, kCentre, 34.5, 6.0);
}

void DrawError(cairo_t* cr) {
  DrawDisc(cr, kErrorRed);
  DrawStroke(cr, 14.0, kCentre, kSide - 14.0, kCentre, 6.0);
}

}  // namespace

GdkPixbuf* NewMessageIcon(GtkMessageType type) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
  cairo_t* cr = cairo_create(surface);
  if (type == GTK_MESSAGE_ERROR) {
    DrawError(cr);
  } else {
    DrawInformation(cr);
  }
  cairo_destroy(cr);
  GdkPixbuf* icon = gdk_pixbuf_get_from_surface(surface, 0, 0, kSide, kSide);
  cairo_surface_destroy(surface);
  return icon;
}
