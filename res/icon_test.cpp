#include "res/icon.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using TRgba = std::tuple<int, int, int, int>;

TRgba PixelAt(GdkPixbuf* icon, int x, int y) {
  const guchar* p = gdk_pixbuf_read_pixels(icon) + y * gdk_pixbuf_get_rowstride(icon) +
                    x * gdk_pixbuf_get_n_channels(icon);
  return {p[0], p[1], p[2], gdk_pixbuf_get_has_alpha(icon) ? p[3] : 255};
}

TEST(IconTest, IsARedFishOnBrightGreenInSixteenColours) {
  GdkPixbuf* icon = NewIcon();
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(gdk_pixbuf_get_width(icon), 32);
  ASSERT_EQ(gdk_pixbuf_get_height(icon), 32);
  std::set<TRgba> colours;
  int red_top = 0, red_bottom = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const TRgba pixel = PixelAt(icon, x, y);
      colours.insert(pixel);
      EXPECT_EQ(std::get<3>(pixel), 255) << "opaque at " << x << "," << y;
      (y < 16 ? red_top : red_bottom) += pixel == TRgba{255, 0, 0, 255};
    }
  }
  EXPECT_LE(colours.size(), 16u);
  EXPECT_EQ(red_top, 0) << "the fish is at the bottom";
  EXPECT_GT(red_bottom, 30) << "an outline, not a dot";
  const struct {
    int x{}, y{};
    TRgba colour;
  } pixels[] = {
      {0, 0, {0, 255, 0, 255}},    // the green ground in all four corners
      {31, 0, {0, 255, 0, 255}},   //
      {0, 31, {0, 255, 0, 255}},   //
      {31, 31, {0, 255, 0, 255}},  //
      {11, 19, {255, 0, 0, 255}},  // the back's first pixel
      {4, 23, {255, 0, 0, 255}},   // the snout
      {8, 23, {0, 0, 0, 255}},     // the black eye
      {28, 19, {255, 0, 0, 255}},  // the tail's upper tip
      {28, 29, {255, 0, 0, 255}},  // and its lower one
      {15, 24, {0, 255, 0, 255}},  // green inside the outline
  };
  for (const auto& p : pixels) {
    EXPECT_EQ(PixelAt(icon, p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
  }
  g_object_unref(icon);
}

TEST(IconTest, NeedsNoImageLoader) {
  // An empty loader list, set before anything in this process asks gdk-pixbuf for its loaders
  // (nothing else in this test binary decodes images).
  char path[] = "/tmp/kestrova-no-loaders.XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_TRUE(fd >= 0 && close(fd) == 0);
  ASSERT_EQ(setenv("GDK_PIXBUF_MODULE_FILE", path, 1), 0);
  GError* error = nullptr;
  GdkPixbufLoader* xpm = gdk_pixbuf_loader_new_with_type("xpm", &error);
  EXPECT_EQ(xpm, nullptr) << "the XPM loader is still there, so this test proves nothing";
  if (xpm != nullptr) g_object_unref(xpm);
  g_clear_error(&error);

  GdkPixbuf* icon = NewIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
  EXPECT_EQ(PixelAt(icon, 0, 0), (TRgba{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(icon, 11, 19), (TRgba{255, 0, 0, 255}));
  g_object_unref(icon);
  unsetenv("GDK_PIXBUF_MODULE_FILE");
  unlink(path);
}

TEST(IconTest, EachCallerMayDrawOnItsOwnCopy) {
  GdkPixbuf* first = NewIcon();
  gdk_pixbuf_fill(first, 0x000000ff);  // writes the pixels: must not touch read-only data
  GdkPixbuf* second = NewIcon();
  EXPECT_EQ(PixelAt(first, 0, 0), (TRgba{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(second, 0, 0), (TRgba{0, 255, 0, 255})) << "the picture itself is unchanged";
  g_object_unref(first);
  g_object_unref(second);
}

}  // namespace
