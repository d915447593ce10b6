// The colours of the month grid's marks: the red and the blue of its day
// numbers (Sundays and holidays, Saturdays, as Japanese calendars print them)
// and the accent colour of today's frame.
//
// Each is made for the background it is drawn on, in a light palette and in
// a dark one alike: the red and the blue read as red and blue and keep a
// contrast of at least 4.5 : 1 (the WCAG level for normal text) with it, the
// accent at least 3 : 1 (the level for graphics).
#pragma once

#include <QColor>

namespace platform {

// Contrast ratio of two colours, (L1 + 0.05) / (L2 + 0.05) with L the WCAG
// relative luminance of the lighter and the darker one: 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The red and the blue for day numbers on `background`: a fully saturated red
// (hue 0) and blue (hue 225), darkened on a light background or lightened on
// a dark one just until their contrast with it is at least 5 : 1, leaving a
// margin over 4.5 for the edges of the glyphs.
struct DayInk {
  QColor red;
  QColor blue;
};
DayInk DayInkOn(const QColor& background);

// The colour of today's frame on `background`: the accent itself when its
// contrast with the background is at least 3.5 : 1 (3 : 1 and a margin for a
// line's blended edge on a scaled screen); otherwise the accent's hue and
// saturation, its lightness moved towards black (on a light background) or
// white (on a dark one) just until it is, or as far as that goes.
QColor MarkInkOn(const QColor& background, const QColor& accent);

}  // namespace platform
