// A one-line caption measured and drawn at character heights other than its
// font's, in the same face, without a font engine of each height. Qt makes a
// font engine per character height, and making one is a fontconfig match
// over every installed face (about 14 M instructions on a desktop's 2,500
// fonts); a caption fitted to a shorter box would make one for each height
// it is drawn at. Here the face's engine at the font's own height is scaled
// (QRawFont), which shares the face and its rendering settings.
#pragma once

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace platform {

class ScaledText {
 public:
  // What QFontMetrics gives for the text at a character height.
  struct Metrics {
    QRect tightBounds;  // QFontMetrics::tightBoundingRect
    int advance = 0;    // QFontMetrics::horizontalAdvance
    int ascent = 0;
    int height = 0;
  };

  // Usable only where Qt would draw `text` in `font`'s own face, glyph after
  // glyph at the face's advances (no glyph from another face, no kerning or
  // ligature): checked against Qt's own layout and `qtMetrics` (QFontMetrics's
  // for the text in `font`, which the caller has measured), so that what is
  // measured and drawn here is what Qt would draw.
  ScaledText(const QFont& font, const QString& text, const Metrics& qtMetrics);

  bool Usable() const { return usable_; }

  Metrics At(int pixelSize);

  // Whether the text's ink (InkOf(At(pixelSize).tightBounds)) is known to be
  // taller than `height` from its two glyphs that reach highest and lowest at
  // the font's own height alone: the ink of some of its glyphs is never taller
  // than that of all of them, so a height the search rejects costs two
  // glyphs' metrics instead of every glyph's. False where that does not show
  // it (the text may still be too tall).
  bool InkTallerAt(int pixelSize, int height);

  // Draws the text with its first glyph's origin at `baseline`.
  void Draw(QPainter& painter, QPoint baseline, int pixelSize);

 private:
  // The face at one character height, the glyphs' origins and the text's end.
  struct Height {
    int pixelSize;
    QRawFont raw;
    QList<QPointF> positions;
    Metrics metrics;
  };

  // Each height is measured once (the search for a fitting one asks twice).
  const Height& HeightOf(int pixelSize);
  Metrics Measure(const QRawFont& raw, const QList<QPointF>& positions) const;

  QRawFont raw_;
  QString fontKey_;  // QFont::key() of the font, naming its scaled faces
  QList<quint32> glyphs_;
  std::vector<Height> heights_;
  // The glyphs whose boxes reach highest and lowest at the font's own height.
  quint32 highest_ = 0;
  quint32 lowest_ = 0;
  bool usable_ = false;
};

}  // namespace platform
