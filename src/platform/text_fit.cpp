#include "platform/text_fit.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kNarrowestStretch = 50;  // QFont's "ultra condensed"

// Where a text starts whose ink runs from start + inkFirst to start + inkLast
// (pixels, both included), so that the ink lies within [low, high]: `start`
// moved only as far as needed, or the ink centred when it is longer.
int Clamp(int start, int inkFirst, int inkLast, int low, int high) {
  if (inkLast - inkFirst > high - low) return (low + high - inkFirst - inkLast) / 2;
  if (start + inkLast > high) start = high - inkLast;
  if (start + inkFirst < low) start = low - inkFirst;
  return start;
}

}  // namespace

FittedText FitText(const QFont& font, const QString& text, const QRect& box,
                   Qt::Alignment alignment) {
  FittedText fitted{font, {}};
  QFontMetrics metrics(fitted.font);
  QRect ink = metrics.tightBoundingRect(text);
  if (ink.width() > box.width() && ink.width() > 0) {
    const int stretch = std::max(
        kNarrowestStretch, static_cast<int>(std::floor(100.0 * box.width() / ink.width())));
    for (int s = stretch; s >= kNarrowestStretch; --s) {
      fitted.font.setStretch(s);
      metrics = QFontMetrics(fitted.font);
      ink = metrics.tightBoundingRect(text);
      if (ink.width() <= box.width()) break;
    }
  }
  const int advance = metrics.horizontalAdvance(text);
  int x = (alignment & Qt::AlignHCenter) ? box.left() + (box.width() - advance) / 2 : box.left();
  int y = (alignment & Qt::AlignVCenter)
              ? box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent()
              : box.top() + metrics.ascent();
  if (!ink.isEmpty()) {
    x = Clamp(x, ink.left(), ink.right(), box.left(), box.right());
    y = Clamp(y, ink.top(), ink.bottom(), box.top(), box.bottom());
  }
  fitted.baseline = QPoint(x, y);
  return fitted;
}

void DrawFittedText(QPainter& painter, const QFont& font, const QRect& box,
                    Qt::Alignment alignment, const QString& text) {
  if (text.isEmpty()) return;
  const FittedText fitted = FitText(font, text, box, alignment);
  painter.setFont(fitted.font);
  painter.drawText(fitted.baseline, text);
}

}  // namespace platform
