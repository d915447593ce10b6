// The colours of the month grid's day numbers as Japanese calendars print
// them: Sundays and holidays red, Saturdays blue, every other day in the
// palette's text colour.
//
// The red and the blue are made for the background they are drawn on, so
// that both read as red and blue and keep a contrast of at least 4.5 : 1
// (the WCAG level for normal text) with it, in a light palette and in a
// dark one alike.
#pragma once

#include <QColor>

namespace platform {

// What a day is on the grid.
enum class DayKind { Weekday, Saturday, SundayOrHoliday };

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

}  // namespace platform
