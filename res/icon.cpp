// The icon is compiled into the program as plain pixels: decoding an image at run time would need
// an image loader, and newer gdk-pixbuf releases hand those to sandboxed helper processes that a
// minimal system may not have or may not allow to run.
#include "res/icon.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// The picture in XPM notation, which keeps it readable as text: the header "width height colours
// 1", one "key c #RRGGBB" line per colour, then one row of keys per line of pixels.
// scripts/check-package.sh reads this table to compare the menu icon with it.
constexpr std::array<std::string_view, 49> kPicture = {
    "32 32 16 1",
    "g c #00FF00",
    "r c #FF0000",
    "k c #000000",
    "w c #FFFFFF",
    "1 c #800000",
    "2 c #008000",
    "3 c #808000",
    "4 c #000080",
    "5 c #800080",
    "6 c #008080",
    "7 c #C0C0C0",
    "8 c #808080",
    "9 c #FFFF00",
    "a c #0000FF",
    "b c #FF00FF",
    "c c #00FFFF",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggrrrrrggggggggggggrggg",
    "gggggggrrrrrgggrrrrrggggggrrrggg",
    "gggggrrrgggggggggggrrrgggrggrggg",
    "gggggrgggggggggggggggrggrgggrggg",
    "ggggrgggkgggggggggggggrrggggrggg",
    "ggggrggggggggggggggggrrgggggrggg",
    "ggggrgggggggggggggggggrrggggrggg",
    "gggggrgggggggggggggggrggrgggrggg",
    "gggggrrrgggggggggggrrrgggrggrggg",
    "gggggggrrrrrgggrrrrrggggggrrrggg",
    "gggggggggggrrrrrggggggggggggrggg",
    "gggggggggggggggggggggggggggggggg",
    "gggggggggggggggggggggggggggggggg",
};

constexpr int kSide = 32;
constexpr std::size_t kColours = 16;
constexpr std::size_t kFirstRow = 1 + kColours;
constexpr int kChannels = 4;  // RGBA
using TPixels = std::array<guint8, std::size_t{kSide} * kSide * kChannels>;

static_assert(kPicture[0] == "32 32 16 1", "the header names the size the code expands");
static_assert(kPicture.size() == kFirstRow + kSide);

constexpr guint8 HexByte(std::string_view digits) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw "not a hexadecimal digit";
  };
  return static_cast<guint8>(value(digits[0]) * 16 + value(digits[1]));
}

// The colour line for KEY ("g c #00FF00").
constexpr std::string_view ColourOf(char key) {
  for (std::size_t i = 1; i < kFirstRow; ++i) {
    const std::string_view line = kPicture[i];
    if (line.size() != 11 || line.substr(1, 4) != " c #") throw "not a colour line";
    if (line[0] == key) return line.substr(5);
  }
  throw "a key that no colour line names";
}

// Each pixel fully opaque. A fault in the table (a row of the wrong length, a key without a
// colour) is thrown here, which is no constant expression and so stops the build.
consteval TPixels Expand() {
  TPixels pixels{};
  std::size_t at = 0;
  for (std::size_t row = kFirstRow; row < kPicture.size(); ++row) {
    if (kPicture[row].size() != kSide) throw "a row of the wrong length";
    for (const char key : kPicture[row]) {
      const std::string_view rgb = ColourOf(key);
      for (std::size_t c = 0; c < 3; ++c) pixels[at++] = HexByte(rgb.substr(2 * c, 2));
      pixels[at++] = 0xff;
    }
  }
  return pixels;
}

constexpr TPixels kPixels = Expand();

}  // namespace

GdkPixbuf* NewIcon() {
  // Static bytes: a caller that asks for writable pixels gets a copy of its own instead of
  // writing into the program's read-only data.
  GBytes* bytes = g_bytes_new_static(kPixels.data(), kPixels.size());
  GdkPixbuf* icon = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, kSide, kSide,
                                              kSide * kChannels);
  g_bytes_unref(bytes);
  return icon;
}
