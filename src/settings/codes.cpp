#include "settings/codes.h"

#include <algorithm>
#include <limits>
#include <string>

#include "settings/working_lines.h"
#include "text/integer.h"

namespace settings {
namespace {

constexpr std::int64_t kMargin = 10;

// Pixel positions are computed in 64 bits, where no sum of two ints can
// overflow, and brought back into int range.
int ToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

std::int32_t PositionCode(std::string_view text) { return text::StrToInt(Line(text, 0)); }

std::int32_t StartPageCode(std::string_view text) { return text::StrToInt(Line(text, 1)); }

std::optional<WindowPlace> PlaceForCode(std::int32_t code, int screenWidth, int screenHeight,
                                        int windowWidth, int windowHeight) {
  const std::int64_t spareWidth = std::int64_t{screenWidth} - windowWidth;
  const std::int64_t spareHeight = std::int64_t{screenHeight} - windowHeight;
  const std::int64_t right = spareWidth - kMargin;
  const std::int64_t bottom = spareHeight - kMargin;
  switch (code) {
    case 7: return WindowPlace{ToInt(kMargin), ToInt(kMargin)};
    case 9: return WindowPlace{ToInt(kMargin), ToInt(right)};
    case 5:
      return WindowPlace{ToInt(spareHeight / 2), ToInt(spareWidth / 2)};  // truncates towards zero
    case 1: return WindowPlace{ToInt(bottom), ToInt(kMargin)};
    case 3: return WindowPlace{ToInt(bottom), ToInt(right)};
    default: return std::nullopt;
  }
}

}  // namespace settings
