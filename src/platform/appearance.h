// The look shared by every control: a Japanese Gothic font at a character
// height of 19 pixels and the system's button-face background.
#pragma once

#include <QFont>

namespace platform {

// The character height of the window's font, in pixels, for every control
// that does not state its own.
inline constexpr int kFontPixelHeight = 19;

// Registers the substitutes for the window's font face (the metric-compatible
// IPAPGothic first, then any CJK Gothic) and makes it the application font.
void InstallAppearance();

// The window's font at a given character height in pixels.
QFont GothicFont(int pixelHeight);

// The fixed-pitch Gothic at a given character height, for number fields: its
// digits are half an em wide, as in the window's design face, so a four-digit
// year fits its field (the proportional substitute's digits are wider).
QFont DigitFont(int pixelHeight);

}  // namespace platform
