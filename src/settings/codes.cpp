#include "settings/codes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "settings/working_lines.h"
#include "text/integer.h"

namespace settings {
namespace {

constexpr double kMargin = 10;

// Pixel positions are computed in 64 bits, where no sum of two ints can
// overflow, and brought back into int range.
int ToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// `whole` (spare room, exact) less `margin` (10 logical pixels in native
// ones), rounded to the nearest pixel, halves up: the one rounding of a place.
// The margin is below 10 × the largest ratio a screen has, far from where a
// double loses whole pixels next to 64-bit room.
int Less(std::int64_t whole, double margin) {
  return ToInt(whole + static_cast<std::int64_t>(std::floor(0.5 - margin)));
}

}  // namespace

std::int32_t PositionCode(std::string_view text) { return text::StrToInt(Line(text, 0)); }

std::int32_t StartPageCode(std::string_view text) { return text::StrToInt(Line(text, 1)); }

std::optional<WindowPlace> PlaceForCode(std::int32_t code, int screenWidth, int screenHeight,
                                        int windowWidth, int windowHeight, double scale) {
  const std::int64_t spareWidth = std::int64_t{screenWidth} - windowWidth;
  const std::int64_t spareHeight = std::int64_t{screenHeight} - windowHeight;
  const double margin = kMargin * scale;
  const int near = Less(0, -margin);  // the margin itself, rounded
  const int right = Less(spareWidth, margin);
  const int bottom = Less(spareHeight, margin);
  switch (code) {
    case 7: return WindowPlace{near, near};
    case 9: return WindowPlace{near, right};
    case 5:
      return WindowPlace{ToInt(spareHeight / 2), ToInt(spareWidth / 2)};  // truncates towards zero
    case 1: return WindowPlace{bottom, near};
    case 3: return WindowPlace{bottom, right};
    default: return std::nullopt;
  }
}

}  // namespace settings
