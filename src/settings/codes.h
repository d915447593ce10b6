// The two settings codes and where the position code puts the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace settings {

// Line 0 of the working lines by the integer-text rule; a line that is not an
// integer raises ConvertError (text::messages::NotAnInteger).
std::int32_t PositionCode(std::string_view text);

// Line 1 of the working lines, converted the same way: the page to open on.
std::int32_t StartPageCode(std::string_view text);

struct WindowPlace {
  int top;
  int left;
};

// The window's place for a position code, laid out like a numeric keypad:
// 7 top left, 9 top right, 5 centre, 1 bottom left, 3 bottom right, 10 pixels
// from the screen's edges (centre: half the spare room, truncated towards
// zero). Sizes are in pixels, the window's being its outer size with frame.
// Any other code gives nothing: the window stays where it is.
//
// On a scaled screen every size is in the screen's native pixels and `scale`
// is its ratio of native to logical pixels: the margin is 10 logical pixels,
// 10 × scale native ones, and each place is rounded once, to the nearest
// native pixel (halves up), so that a window of the same native size always
// lands on the same native pixel.
std::optional<WindowPlace> PlaceForCode(std::int32_t code, int screenWidth, int screenHeight,
                                        int windowWidth, int windowHeight, double scale = 1.0);

}  // namespace settings
