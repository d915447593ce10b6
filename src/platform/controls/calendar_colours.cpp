#include "platform/controls/calendar_colours.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kWanted = 5.0;
constexpr int kRedHue = 0;
constexpr int kBlueHue = 225;

// WCAG relative luminance of an sRGB colour.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

// The hue at full saturation, from middle lightness towards black (on a
// light background) or white (on a dark one) in steps of 1 %, at the first
// lightness that reaches the wanted contrast; the best one reached when none
// does (a middle grey background).
QColor ReadableHue(int hue, const QColor& background, bool darken) {
  QColor best;
  double bestRatio = 0;
  for (int step = 0; step <= 50; ++step) {
    const double lightness = darken ? 0.5 - step / 100.0 : 0.5 + step / 100.0;
    const QColor colour = QColor::fromHslF(hue / 360.0, 1.0, std::clamp(lightness, 0.0, 1.0));
    const double ratio = ContrastRatio(colour, background);
    if (ratio >= kWanted) return colour;
    if (ratio > bestRatio) {
      best = colour;
      bestRatio = ratio;
    }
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
  // A background gives more contrast with black than with white when its
  // luminance is above the point where both are equal, about 0.18.
  const bool darken = ContrastRatio(background, Qt::black) >= ContrastRatio(background, Qt::white);
  return {ReadableHue(kRedHue, background, darken), ReadableHue(kBlueHue, background, darken)};
}

}  // namespace platform
