// Colours as red, green and blue bytes.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>

struct TColor {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;

  // Multiplying by 257 spreads each byte over GDK's 16-bit range: 255 becomes 65535 and 192
  // becomes 49344. The pixel field stays 0.
  GdkColor ToGdk() const {
    return GdkColor{0, static_cast<guint16>(red * 257), static_cast<guint16>(green * 257),
                    static_cast<guint16>(blue * 257)};
  }
  bool operator==(const TColor&) const = default;
};

inline constexpr TColor clMoneyGreen{192, 220, 192};
inline constexpr TColor clCream{255, 251, 240};
