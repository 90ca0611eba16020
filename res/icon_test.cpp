#include "res/icon.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

TEST(IconTest, IsARedFishOnBrightGreenInSixteenColours) {
  GdkPixbuf* icon = NewIcon();
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(gdk_pixbuf_get_width(icon), 32);
  ASSERT_EQ(gdk_pixbuf_get_height(icon), 32);
  const int channels = gdk_pixbuf_get_n_channels(icon);
  const int stride = gdk_pixbuf_get_rowstride(icon);
  const guchar* pixels = gdk_pixbuf_get_pixels(icon);
  std::set<std::tuple<int, int, int>> colours;
  int red_top = 0, red_bottom = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      colours.emplace(p[0], p[1], p[2]);
      bool red = p[0] == 255 && p[1] == 0 && p[2] == 0;
      (y < 16 ? red_top : red_bottom) += red;
    }
  }
  EXPECT_LE(colours.size(), 16u);
  const guchar* corner = pixels;
  EXPECT_EQ(std::make_tuple(corner[0], corner[1], corner[2]), std::make_tuple(0, 255, 0));
  EXPECT_EQ(red_top, 0) << "the fish is at the bottom";
  EXPECT_GT(red_bottom, 30) << "an outline, not a dot";
  g_object_unref(icon);
}

}  // namespace
