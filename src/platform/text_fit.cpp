#include "platform/text_fit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace platform {
namespace {

constexpr int kNarrowestStretch = 50;  // QFont's "ultra condensed"
constexpr int kSmallestPixelSize = 6;

// Where a text starts whose ink runs from start + inkFirst to start + inkLast
// (pixels, both included), so that the ink lies within [low, high]: `start`
// moved only as far as needed, or the ink centred when it is longer.
int Clamp(int start, int inkFirst, int inkLast, int low, int high) {
  if (inkLast - inkFirst > high - low) return (low + high - inkFirst - inkLast) / 2;
  if (start + inkLast > high) start = high - inkLast;
  if (start + inkFirst < low) start = low - inkFirst;
  return start;
}

// The font at the largest character height, from `font`'s own down to
// kSmallestPixelSize, at which `inkOf` (the ink of a text in a font) is at
// most `height` tall, and that ink. Every character height is a font engine
// of its own, and loading one is a fontconfig match over every installed face
// (a few million instructions on a desktop's font set), so the heights are not
// tried one by one from the top: the search starts where the ink's proportion
// puts it (ink grows with the character height) and steps from there to the
// same answer, loading that height and the one above.
template <typename InkOf>
std::pair<QFont, QRect> LargestFitting(QFont font, int height, InkOf inkOf) {
  QRect ink = inkOf(font);
  const int own = font.pixelSize();
  if (ink.height() <= height || own <= kSmallestPixelSize) return {font, ink};
  const int guess = static_cast<int>(std::floor(static_cast<double>(own) * height / ink.height()));
  int size = std::clamp(guess, kSmallestPixelSize, own - 1);
  font.setPixelSize(size);
  ink = inkOf(font);
  while (ink.height() > height && size > kSmallestPixelSize) {
    font.setPixelSize(--size);
    ink = inkOf(font);
  }
  while (size + 1 < own) {
    QFont larger = font;
    larger.setPixelSize(size + 1);
    const QRect largerInk = inkOf(larger);
    if (largerInk.height() > height) break;
    font = larger;
    ink = largerInk;
    ++size;
  }
  return {font, ink};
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
  // Taller than the box (a face whose ideographs fill more of the em than the
  // design face's): the largest character height at which it fits.
  QRect ink;
  std::tie(fitted.font, ink) = LargestFitting(
      fitted.font, box.height(), [&inkOf](const QFont& f) { return inkOf(QFontMetrics(f)); });
  QFontMetrics metrics(fitted.font);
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
  const auto [font, ink] = LargestFitting(edit.font(), box.height(), [&sample](const QFont& f) {
    return QFontMetrics(f).tightBoundingRect(sample).adjusted(-1, -1, 1, 1);
  });
  const QFontMetrics metrics(font);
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
