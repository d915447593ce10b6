// Where a control draws its one-line caption so that the text's ink stays
// inside the control whatever the face: Japanese Gothics differ a good deal
// in their line metrics (Noto Sans CJK's line is 1.45 em, IPA's 1.1 em, VL
// Gothic's 1.0 em), so a caption placed by the line alone can lose its bottom
// strokes in one face and fit in another.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QLineEdit;
class QPainter;

namespace platform {

struct FittedText {
  QFont font;       // the control's font, narrowed or made smaller where the text needs it
  QPoint baseline;  // where the text starts, on its baseline
};

// Places `text` in `box` by `alignment` (horizontally left or centred,
// vertically top or centred), as the line of `font` puts it; then moves it
// only as far as the text's own ink (its glyphs' real extent above and below
// the baseline) needs to lie inside `box`, and, when the ink is wider than
// `box`, narrows the font (keeping its character height) until it fits; ink
// taller than `box` first takes the largest character height at which it
// fits (found from the ink's proportion).
FittedText FitText(const QFont& font, const QString& text, const QRect& box,
                   Qt::Alignment alignment);

// The largest character height, from `font`'s own down, at which each of
// `texts` fits the height of its box in `boxes` as FitText fits it: the
// smallest of the heights FitText gives them, found with fewer heights
// measured than fitting each in turn.
int LargestCommonPixelSize(const QFont& font, const std::vector<QString>& texts,
                           const std::vector<QRect>& boxes);

// The character height `font` is drawn at, in pixels: its pixel size, or, for
// a font sized in points (a style sheet's `font-size: 12pt`, whose pixelSize()
// is −1), the height its matched face has at the screen's resolution.
int PixelSizeOf(const QFont& font);

// Draws `text` fitted into `box` with the painter's pen; with
// `largestPixelSize`, at most that high, as if `font` were that high (drawn
// from `font`'s own engine where it can be scaled, without making one of that
// height).
void DrawFittedText(QPainter& painter, const QFont& font, const QRect& box, Qt::Alignment alignment,
                    const QString& text, int largestPixelSize = 0);

// Makes the line edit `edit` (which centres its line inside its frame) show
// `sample` (the tallest and deepest texts it shows) one pixel clear of its
// frame: shifted by text margins where the face's line would put the ink
// elsewhere, and at a smaller character height where it is taller than that.
void FitLineEdit(QLineEdit& edit, const QString& sample);

}  // namespace platform
