// The look shared by every control: a Japanese Gothic font at a character
// height of 19 pixels and the system's button-face background.
#pragma once

#include <QFont>

namespace platform {

// The character height of the window's font, in pixels, for every control
// that does not state its own.
inline constexpr int kFontPixelHeight = 19;

// Registers the installed substitutes for the window's font faces (the
// metric-compatible IPA Gothics first, then other Japanese Gothics; the order
// and its reason are in appearance.cpp; the fixed-pitch face's when DigitFont
// is first asked for) and makes the window's font the application font.
void InstallAppearance();

// The family the window's font is asked for: the design face or its best
// installed substitute, under the name it is listed by in this locale.
QString GothicFamily();

// The window's font at a given character height in pixels.
QFont GothicFont(int pixelHeight);

// The fixed-pitch Gothic at a given character height, for number fields: its
// digits are half an em wide, as in the window's design face (narrowed where
// the face's are wider), so a four-digit year fits its field.
QFont DigitFont(int pixelHeight);

}  // namespace platform
