// One-pixel lines along a row or a column, as QPainter::drawLine draws them
// with a one-pixel pen and no antialiasing, filled instead of stroked. Qt
// strokes such a line pixel by pixel (about 50 instructions a pixel, 18,000
// for a line across the window); a fill sets the row or column as one span.
#pragma once

#include <QColor>
#include <QPoint>

class QPainter;

namespace platform {

// The pixels from `from` to `to`, both included, on one row or one column
// (from.y() == to.y() or from.x() == to.x()), in `colour`: what drawLine with
// a solid one-pixel pen of that colour paints where the painter maps one
// logical pixel onto one device pixel. Elsewhere (a scaled screen) it draws
// the line with such a pen, as before.
void DrawPixelLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour);

}  // namespace platform
