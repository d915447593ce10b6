#include "platform/text_fit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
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
  // The ink as drawn: antialiasing may tint one pixel beyond the glyphs'
  // outlines.
  auto inkOf = [&text](const QFontMetrics& m) {
    return m.tightBoundingRect(text).adjusted(-1, -1, 1, 1);
  };
  QFontMetrics metrics(fitted.font);
  QRect ink = inkOf(metrics);
  // Taller than the box (a face whose ideographs fill more of the em than the
  // design face's): a pixel smaller at a time until it fits.
  while (ink.height() > box.height() && fitted.font.pixelSize() > 6) {
    fitted.font.setPixelSize(fitted.font.pixelSize() - 1);
    metrics = QFontMetrics(fitted.font);
    ink = inkOf(metrics);
  }
  if (ink.width() > box.width() && ink.width() > 0) {
    const int stretch = std::max(kNarrowestStretch,
                                 static_cast<int>(std::floor(100.0 * box.width() / ink.width())));
    for (int s = stretch; s >= kNarrowestStretch; --s) {
      fitted.font.setStretch(s);
      metrics = QFontMetrics(fitted.font);
      ink = inkOf(metrics);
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

void DrawFittedText(QPainter& painter, const QFont& font, const QRect& box, Qt::Alignment alignment,
                    const QString& text) {
  if (text.isEmpty()) return;
  const FittedText fitted = FitText(font, text, box, alignment);
  painter.setFont(fitted.font);
  painter.drawText(fitted.baseline, text);
}

}  // namespace platform

namespace platform {

void FitLineEdit(QLineEdit& edit, const QString& sample) {
  // Where a line edit puts its line: centred inside its frame.
  const int frame = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
  const QRect inner = edit.rect().adjusted(frame, frame, -frame, -frame);
  const QRect box = inner.adjusted(0, 1, 0, -1);
  QFont font = edit.font();
  QFontMetrics metrics(font);
  QRect ink = metrics.tightBoundingRect(sample).adjusted(-1, -1, 1, 1);
  while (ink.height() > box.height() && font.pixelSize() > 6) {
    font.setPixelSize(font.pixelSize() - 1);
    metrics = QFontMetrics(font);
    ink = metrics.tightBoundingRect(sample).adjusted(-1, -1, 1, 1);
  }
  if (font != edit.font()) edit.setFont(font);
  const int baseline = inner.top() + (inner.height() - metrics.height() + 1) / 2 + metrics.ascent();
  int wanted = baseline;
  if (wanted + ink.bottom() > box.bottom()) wanted = box.bottom() - ink.bottom();
  if (wanted + ink.top() < box.top()) wanted = box.top() - ink.top();
  // A margin moves the centred line by half its size.
  const int shift = wanted - baseline;
  edit.setTextMargins(shift < 0 ? QMargins(0, 0, 0, -2 * shift) : QMargins(0, 2 * shift, 0, 0));
}

}  // namespace platform
