#include "platform/controls/calendar_colours.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kWanted = 5.0;
constexpr double kMarkWanted = 3.5;
constexpr double kRedHue = 0 / 360.0;
constexpr double kBlueHue = 225 / 360.0;

// WCAG relative luminance of an sRGB colour.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

// Whether a colour on `background` reads better darker than lighter: a
// background gives more contrast with black than with white when its
// luminance is above the point where both are equal, about 0.18.
bool DarkenOn(const QColor& background) {
  return ContrastRatio(background, Qt::black) >= ContrastRatio(background, Qt::white);
}

// A hue and saturation, from `lightness` towards black (darken) or white in
// steps of 1 %, at the first lightness whose contrast with the background
// reaches `wanted`; the best one reached when none does (a middle grey
// background).
QColor ReadableFrom(double hue, double saturation, double lightness, const QColor& background,
                    bool darken, double wanted) {
  QColor best;
  double bestRatio = 0;
  for (int step = 0; step <= 100; ++step) {
    const double l =
        std::clamp(darken ? lightness - step / 100.0 : lightness + step / 100.0, 0.0, 1.0);
    const QColor colour = QColor::fromHslF(hue, saturation, l).toRgb();
    const double ratio = ContrastRatio(colour, background);
    if (ratio >= wanted) return colour;
    if (ratio > bestRatio) {
      best = colour;
      bestRatio = ratio;
    }
    if (darken ? l <= 0.0 : l >= 1.0) break;  // black or white reached
  }
  return best;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

DayInk DayInkOn(const QColor& background) {
  const bool darken = DarkenOn(background);
  return {ReadableFrom(kRedHue, 1.0, 0.5, background, darken, kWanted),
          ReadableFrom(kBlueHue, 1.0, 0.5, background, darken, kWanted)};
}

QColor MarkInkOn(const QColor& background, const QColor& accent) {
  if (ContrastRatio(accent, background) >= kMarkWanted) return accent;
  float hue = 0;
  float saturation = 0;
  float lightness = 0;
  accent.toHsl().getHslF(&hue, &saturation, &lightness);
  // A grey has no hue (−1); its lightness alone is moved.
  return ReadableFrom(std::max(0.0f, hue), saturation, lightness, background, DarkenOn(background),
                      kMarkWanted);
}

}  // namespace platform
