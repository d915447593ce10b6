#include "platform/drawing/scaled_text.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <utility>

#include "platform/drawing/text_fit.h"

namespace platform {
namespace {

// The face of a font scaled to another character height, one per font and
// height for the whole run: each is a font engine of its own, whose glyphs
// (their metrics, and their images once drawn) are loaded once, however many
// captions of that height measure or draw them. Emptied with the
// application, whose font engines they are.
struct ScaledFace {
  QString fontKey;
  int pixelSize;
  QRawFont raw;
};

std::vector<ScaledFace>& ScaledFaces() {
  static std::vector<ScaledFace>* faces = [] {
    static std::vector<ScaledFace> made;
    qAddPostRoutine([] { std::vector<ScaledFace>().swap(made); });
    return &made;
  }();
  return *faces;
}

QRawFont FaceAt(const QRawFont& own, const QString& fontKey, int pixelSize) {
  for (const ScaledFace& face : ScaledFaces()) {
    if (face.pixelSize == pixelSize && face.fontKey == fontKey) return face.raw;
  }
  QRawFont raw = own;
  raw.setPixelSize(pixelSize);
  ScaledFaces().push_back({fontKey, pixelSize, raw});
  return raw;
}

}  // namespace

ScaledText::ScaledText(const QFont& font, const QString& text, const Metrics& qtMetrics)
    : raw_(QRawFont::fromFont(font)),
      fontKey_(font.key()),
      glyphs_(raw_.glyphIndexesForString(text)) {
  if (!raw_.isValid() || glyphs_.isEmpty() || glyphs_.contains(0u)) return;
  // Qt's own layout at the font's height: the same glyphs of the same face, at
  // the face's advances.
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QList<quint32> laidGlyphs;
  QList<QPointF> laidPositions;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    if (run.rawFont() != raw_) return;
    laidGlyphs += run.glyphIndexes();
    laidPositions += run.positions();
  }
  if (laidGlyphs != glyphs_) return;
  const Height& own = HeightOf(PixelSizeOf(font));
  const QList<QPointF>& positions = own.positions;
  for (qsizetype i = 0; i < glyphs_.size(); ++i) {
    if (laidPositions[i] != positions[i] + QPointF(0, laidPositions[0].y())) return;
  }
  qreal top = 1e9, bottom = -1e9;
  for (const quint32 glyph : glyphs_) {
    const QRectF box = own.raw.boundingRect(glyph);
    if (box.top() < top) top = box.top(), highest_ = glyph;
    if (box.bottom() > bottom) bottom = box.bottom(), lowest_ = glyph;
  }
  const Metrics& scaled = own.metrics;
  usable_ = scaled.tightBounds == qtMetrics.tightBounds && scaled.advance == qtMetrics.advance &&
            scaled.ascent == qtMetrics.ascent && scaled.height == qtMetrics.height;
}

const ScaledText::Height& ScaledText::HeightOf(int pixelSize) {
  for (const Height& height : heights_) {
    if (height.pixelSize == pixelSize) return height;
  }
  Height height{
      pixelSize, raw_.pixelSize() == pixelSize ? raw_ : FaceAt(raw_, fontKey_, pixelSize), {}, {}};
  QPointF pen;
  for (const QPointF& advance : height.raw.advancesForGlyphIndexes(glyphs_)) {
    height.positions.append(pen);
    pen += advance;
  }
  height.positions.append(pen);  // the end of the text
  height.metrics = Measure(height.raw, height.positions);
  heights_.push_back(std::move(height));
  return heights_.back();
}

// As QFontMetrics measures a text of one face (QFontEngine::tightBoundingBox:
// the union of the glyphs' boxes, and of the baseline's origin at the right
// and bottom; the line's ascent and descent rounded each).
ScaledText::Metrics ScaledText::Measure(const QRawFont& raw,
                                        const QList<QPointF>& positions) const {
  qreal left = 1e9, top = 1e9, right = 0, bottom = 0;
  for (qsizetype i = 0; i < glyphs_.size(); ++i) {
    const QRectF box = raw.boundingRect(glyphs_[i]).translated(positions[i]);
    left = std::min(left, box.left());
    top = std::min(top, box.top());
    right = std::max(right, box.right());
    bottom = std::max(bottom, box.bottom());
  }
  Metrics metrics;
  metrics.tightBounds =
      QRect(qRound(left), qRound(top), qRound(right - left), qRound(bottom - top));
  metrics.advance = qRound(positions.back().x());
  metrics.ascent = qRound(raw.ascent());
  metrics.height = qRound(raw.ascent()) + qRound(raw.descent());
  return metrics;
}

ScaledText::Metrics ScaledText::At(int pixelSize) { return HeightOf(pixelSize).metrics; }

bool ScaledText::InkTallerAt(int pixelSize, int height) {
  for (const Height& measured : heights_) {
    if (measured.pixelSize == pixelSize) return measured.metrics.tightBounds.height() + 2 > height;
  }
  // As Measure takes the text's top and bottom (a horizontal line's glyphs
  // all sit on its baseline), over these two glyphs only.
  const QRawFont raw = raw_.pixelSize() == pixelSize ? raw_ : FaceAt(raw_, fontKey_, pixelSize);
  const QRectF high = raw.boundingRect(highest_);
  const QRectF low = raw.boundingRect(lowest_);
  const qreal top = std::min(high.top(), low.top());
  const qreal bottom = std::max<qreal>({0, high.bottom(), low.bottom()});
  return qRound(bottom - top) + 2 > height;
}

void ScaledText::Draw(QPainter& painter, QPoint baseline, int pixelSize) {
  const Height& height = HeightOf(pixelSize);
  QGlyphRun run;
  run.setRawFont(height.raw);
  run.setGlyphIndexes(glyphs_);
  run.setPositions(height.positions.first(glyphs_.size()));
  painter.drawGlyphRun(baseline, run);
}

}  // namespace platform
