#include "platform/drawing/text_fit.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/drawing/scaled_text.h"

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

// The largest character height, from `start` down to kSmallestPixelSize, at
// which `fits` (whether a text's ink at a character height is at most a
// box's height) holds. Rather than trying the heights one by one from the
// top, the search starts at `guess` (GuessFrom: where the ink's proportion
// puts it, as ink grows with the character height) and steps from there to
// the same answer: each height tried costs a font engine where the text
// cannot be scaled (scaled_text.h), and its glyphs' metrics where it can.
template <typename Fits>
int LargestFitting(int start, int guess, Fits fits) {
  if (start <= kSmallestPixelSize || fits(start)) return start;
  int size = std::clamp(guess, kSmallestPixelSize, start - 1);
  while (size > kSmallestPixelSize && !fits(size)) --size;
  while (size + 1 < start && fits(size + 1)) ++size;
  return size;
}

// The character height at which ink `inkHeight` high at `own` would be
// `height` high. Rounded up: the ink's antialiased edge, the same at every
// height, makes the proportion a little short of the answer, so that rounding
// down would try the height below the answer first.
int GuessFrom(int own, int inkHeight, int height) {
  return static_cast<int>(std::ceil(static_cast<double>(own) * height / std::max(inkHeight, 1)));
}

// The ink as drawn: antialiasing may tint one pixel beyond the glyphs'
// outlines.
QRect InkOf(const QRect& tightBounds) { return tightBounds.adjusted(-1, -1, 1, 1); }

ScaledText::Metrics MetricsOf(const QFont& font, const QString& text) {
  const QFontMetrics m(font);
  return {m.tightBoundingRect(text), m.horizontalAdvance(text), m.ascent(), m.height()};
}

// A caption as measured in its font: Qt's metrics at the font's height and,
// once it is fitted to another height, the face scaled for it. Kept for the
// last captions measured, since each is fitted at every paint of its control
// (twice in the tab strip, which first finds the one height of all its
// captions), and laying a text out is most of what fitting it costs.
struct Measured {
  QString fontKey;
  QString text;
  ScaledText::Metrics metrics;
  std::optional<ScaledText> scaled;  // made on first need
};

constexpr std::size_t kMeasuredKept = 64;

struct MeasuredCache {
  std::array<Measured, kMeasuredKept> entries;
  std::size_t next = 0;  // the entry replaced next, the oldest
};

MeasuredCache*& TheMeasuredCache() {
  static MeasuredCache* cache = nullptr;
  return cache;
}

Measured& MeasuredText(const QFont& font, const QString& text) {
  MeasuredCache*& cache = TheMeasuredCache();
  if (cache == nullptr) {
    cache = new MeasuredCache;
    // Its scaled faces are the application's font engines: they go with it.
    qAddPostRoutine([] {
      delete TheMeasuredCache();
      TheMeasuredCache() = nullptr;
    });
  }
  const QString key = font.key();
  for (Measured& m : cache->entries) {
    if (m.text == text && m.fontKey == key && !m.fontKey.isEmpty()) return m;
  }
  Measured& m = cache->entries[cache->next];
  cache->next = (cache->next + 1) % kMeasuredKept;
  m.fontKey = key;
  m.text = text;
  m.metrics = MetricsOf(font, text);
  m.scaled.reset();
  return m;
}

ScaledText& ScaledOf(Measured& measured, const QFont& font) {
  if (!measured.scaled) measured.scaled.emplace(font, measured.text, measured.metrics);
  return *measured.scaled;
}

// The text's metrics at character height `size`: scaled from the font's own
// where it can be, else in a font of that height.
ScaledText::Metrics MetricsAt(const QFont& font, Measured& measured, int size) {
  ScaledText& scaled = ScaledOf(measured, font);
  if (scaled.Usable()) return scaled.At(size);
  QFont smaller = font;
  smaller.setPixelSize(size);
  return MetricsOf(smaller, measured.text);
}

enum class InkCheck {
  kQuick,  // false only where two of its glyphs show the ink is taller
  kFull,
};

// Whether the ink of `measured` (a text in `font`, whose character height is
// `own`) at character height `size` is at most `height` high.
bool InkFits(const QFont& font, Measured& measured, int own, int size, int height, InkCheck check) {
  if (size == own) return InkOf(measured.metrics.tightBounds).height() <= height;
  ScaledText& scaled = ScaledOf(measured, font);
  if (scaled.Usable() && scaled.InkTallerAt(size, height)) return false;
  return check == InkCheck::kQuick ||
         InkOf(MetricsAt(font, measured, size).tightBounds).height() <= height;
}

// FitText, at most `largest` pixels high; `scaled` is set where the text is
// drawn at a character height other than its font's and can be scaled from
// the font's own.
FittedText Fit(const QFont& font, const QString& text, const QRect& box, Qt::Alignment alignment,
               int largest, ScaledText*& scaled) {
  FittedText fitted{font, {}};
  Measured& measured = MeasuredText(font, text);
  ScaledText::Metrics metrics = measured.metrics;
  QRect ink = InkOf(metrics.tightBounds);
  const int own = PixelSizeOf(font);
  const int start = own > kSmallestPixelSize ? std::clamp(largest, kSmallestPixelSize, own) : own;
  // Taller than the box (a face whose ideographs fill more of the em than the
  // design face's), or to be drawn smaller: the largest character height up
  // to `largest` at which it fits.
  if (own > kSmallestPixelSize && (start < own || ink.height() > box.height())) {
    scaled = &ScaledOf(measured, font);
    const int height = box.height();
    const int size = LargestFitting(start, GuessFrom(own, ink.height(), height), [&](int s) {
      return InkFits(font, measured, own, s, height, InkCheck::kFull);
    });
    if (size != own) {
      fitted.font.setPixelSize(size);
      metrics = MetricsAt(font, measured, size);
      ink = InkOf(metrics.tightBounds);
    } else {
      scaled = nullptr;
    }
  }
  if (ink.width() > box.width() && ink.width() > 0) {
    scaled = nullptr;  // drawn in the narrowed font
    const int stretch = std::max(kNarrowestStretch,
                                 static_cast<int>(std::floor(100.0 * box.width() / ink.width())));
    for (int s = stretch; s >= kNarrowestStretch; --s) {
      fitted.font.setStretch(s);
      metrics = MetricsOf(fitted.font, text);
      ink = InkOf(metrics.tightBounds);
      if (ink.width() <= box.width()) break;
    }
  }
  int x = (alignment & Qt::AlignHCenter) ? box.left() + (box.width() - metrics.advance) / 2
                                         : box.left();
  int y = (alignment & Qt::AlignVCenter)
              ? box.top() + (box.height() - metrics.height) / 2 + metrics.ascent
              : box.top() + metrics.ascent;
  if (!ink.isEmpty()) {
    x = Clamp(x, ink.left(), ink.right(), box.left(), box.right());
    y = Clamp(y, ink.top(), ink.bottom(), box.top(), box.bottom());
  }
  fitted.baseline = QPoint(x, y);
  return fitted;
}

}  // namespace

int LargestCommonPixelSize(const QFont& font, const std::vector<QString>& texts,
                           const std::vector<QRect>& boxes) {
  const int own = PixelSizeOf(font);
  if (own <= kSmallestPixelSize) return own;
  int guess = own;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int ink = InkOf(MeasuredText(font, texts[i]).metrics.tightBounds).height();
    guess = std::min(guess, GuessFrom(own, ink, boxes[i].height()));
  }
  // Every text first by the quick check, which rejects most heights from two
  // glyphs of one of them, and only then each one's whole ink.
  auto allFit = [&](int size) {
    for (const InkCheck check : {InkCheck::kQuick, InkCheck::kFull}) {
      for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!InkFits(font, MeasuredText(font, texts[i]), own, size, boxes[i].height(), check)) {
          return false;
        }
      }
    }
    return true;
  };
  return LargestFitting(own, guess, allFit);
}

int PixelSizeOf(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

FittedText FitText(const QFont& font, const QString& text, const QRect& box,
                   Qt::Alignment alignment) {
  ScaledText* scaled = nullptr;
  return Fit(font, text, box, alignment, PixelSizeOf(font), scaled);
}

void DrawFittedText(QPainter& painter, const QFont& font, const QRect& box, Qt::Alignment alignment,
                    const QString& text, int largestPixelSize) {
  if (text.isEmpty()) return;
  ScaledText* scaled = nullptr;
  const FittedText fitted =
      Fit(font, text, box, alignment, largestPixelSize > 0 ? largestPixelSize : PixelSizeOf(font),
          scaled);
  if (scaled && scaled->Usable()) {
    scaled->Draw(painter, fitted.baseline, fitted.font.pixelSize());
    return;
  }
  painter.setFont(fitted.font);
  painter.drawText(fitted.baseline, text);
}

void FitLineEdit(QLineEdit& edit, const QString& sample) {
  // Where a line edit puts its line: centred inside its frame.
  const int frame = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
  const QRect inner = edit.rect().adjusted(frame, frame, -frame, -frame);
  const QRect box = inner.adjusted(0, 1, 0, -1);
  // A line edit lays out its text itself, in a font of the height chosen.
  const QFont& own = edit.font();
  const int ownSize = PixelSizeOf(own);
  const int ownInk = InkOf(QFontMetrics(own).tightBoundingRect(sample)).height();
  const int height = box.height();
  auto fits = [&own, &sample, ownSize, ownInk, height](int size) {
    if (size == ownSize) return ownInk <= height;
    QFont font = own;
    font.setPixelSize(size);
    return InkOf(QFontMetrics(font).tightBoundingRect(sample)).height() <= height;
  };
  const int size = LargestFitting(ownSize, GuessFrom(ownSize, ownInk, height), fits);
  QFont font = own;
  if (size != ownSize) font.setPixelSize(size);
  const QFontMetrics metrics(font);
  const QRect ink = InkOf(metrics.tightBoundingRect(sample));
  if (size != ownSize) edit.setFont(font);
  const int baseline = inner.top() + (inner.height() - metrics.height() + 1) / 2 + metrics.ascent();
  int wanted = baseline;
  if (wanted + ink.bottom() > box.bottom()) wanted = box.bottom() - ink.bottom();
  if (wanted + ink.top() < box.top()) wanted = box.top() - ink.top();
  // A margin moves the centred line by half its size.
  const int shift = wanted - baseline;
  edit.setTextMargins(shift < 0 ? QMargins(0, 0, 0, -2 * shift) : QMargins(0, 2 * shift, 0, 0));
}

}  // namespace platform
