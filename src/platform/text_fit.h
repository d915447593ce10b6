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

class QPainter;

namespace platform {

struct FittedText {
  QFont font;      // the control's font, narrowed when the text is wider than the box
  QPoint baseline;  // where the text starts, on its baseline
};

// Places `text` in `box` by `alignment` (horizontally left or centred,
// vertically top or centred), as the line of `font` puts it; then moves it
// only as far as the text's own ink (its glyphs' real extent above and below
// the baseline) needs to lie inside `box`, and, when the ink is wider than
// `box`, narrows the font (keeping its character height) until it fits.
FittedText FitText(const QFont& font, const QString& text, const QRect& box,
                   Qt::Alignment alignment);

// Draws `text` fitted into `box` with the painter's pen.
void DrawFittedText(QPainter& painter, const QFont& font, const QRect& box,
                    Qt::Alignment alignment, const QString& text);

}  // namespace platform
