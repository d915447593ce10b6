// A caption taller than its box is drawn at the largest character height whose
// ink fits the box, in every face of the font sets (FitText finds that height
// from the ink's proportion rather than by trying each one from the top, so
// this pins that the answer is still the largest that fits, and no smaller),
// and drawn as Qt draws that font, pixel for pixel (it is scaled from the
// font's own height where that is the same, scaled_text.h).
#include "platform/drawing/text_fit.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/drawing/appearance.h"
#include "platform/drawing/scaled_text.h"
#include "support/row_names.h"

namespace {

struct FitCase {
  const char* name;
  const char* text;  // UTF-8
  int boxHeight;
};

void PrintTo(const FitCase& row, std::ostream* os) { *os << row.name; }

// The ink as FitText counts it: the glyphs' extent and a pixel of
// antialiasing around it.
int InkHeight(const QFont& font, const QString& text) {
  return QFontMetrics(font).tightBoundingRect(text).adjusted(-1, -1, 1, 1).height();
}
int InkHeight(const QRect& tightBounds) { return tightBounds.adjusted(-1, -1, 1, 1).height(); }

class LargestFittingHeight : public testing::TestWithParam<FitCase> {};

TEST_P(LargestFittingHeight, IsChosen) {
  const FitCase& row = GetParam();
  const QString text = QString::fromUtf8(row.text);
  const QFont own = platform::GothicFont(platform::kFontPixelHeight);
  const platform::FittedText fitted =
      platform::FitText(own, text, QRect(0, 0, 400, row.boxHeight), Qt::AlignCenter);
  const int size = fitted.font.pixelSize();
  ASSERT_LE(size, own.pixelSize());
  EXPECT_LE(InkHeight(fitted.font, text), row.boxHeight) << "at " << size << " px";
  if (size < own.pixelSize()) {
    QFont larger = fitted.font;
    larger.setPixelSize(size + 1);
    EXPECT_GT(InkHeight(larger, text), row.boxHeight) << size + 1 << " px fits too";
  }
}

// The caption drawn into a white image, by `draw`.
template <typename Draw>
QImage Rendered(Draw draw) {
  QImage image(420, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  draw(painter);
  return image;
}

TEST_P(LargestFittingHeight, IsDrawnAsQtDrawsThatFont) {
  const FitCase& row = GetParam();
  const QString text = QString::fromUtf8(row.text);
  const QFont own = platform::GothicFont(platform::kFontPixelHeight);
  const QRect box(4, 4, 400, row.boxHeight);
  const platform::FittedText fitted = platform::FitText(own, text, box, Qt::AlignCenter);
  const QImage drawn =
      Rendered([&](QPainter& p) { platform::DrawFittedText(p, own, box, Qt::AlignCenter, text); });
  const QImage byQt = Rendered([&](QPainter& p) {
    p.setFont(fitted.font);
    p.drawText(fitted.baseline, text);
  });
  EXPECT_EQ(drawn, byQt) << "at " << fitted.font.pixelSize() << " px";
}

// At most a given height (the tab strip's one caption size): as the font of
// that height draws it, though drawn from the font's own.
TEST_P(LargestFittingHeight, AtMostAHeightIsDrawnAsThatFontDrawsIt) {
  const FitCase& row = GetParam();
  const QString text = QString::fromUtf8(row.text);
  const QFont own = platform::GothicFont(platform::kFontPixelHeight);
  const QFont smaller = platform::GothicFont(14);
  const QRect box(4, 4, 400, row.boxHeight);
  const QImage capped = Rendered(
      [&](QPainter& p) { platform::DrawFittedText(p, own, box, Qt::AlignCenter, text, 14); });
  const QImage bySmallerFont = Rendered(
      [&](QPainter& p) { platform::DrawFittedText(p, smaller, box, Qt::AlignCenter, text); });
  EXPECT_EQ(capped, bySmallerFont);
}

// A font sized in points (as a style sheet's `font-size: 14.25pt` sets it; its
// pixelSize() is −1) is fitted and drawn as the same font sized in pixels.
TEST_P(LargestFittingHeight, FontSizedInPointsIsFittedAsInPixels) {
  const FitCase& row = GetParam();
  const QString text = QString::fromUtf8(row.text);
  const QFont inPixels = platform::GothicFont(platform::kFontPixelHeight);
  QFont inPoints = inPixels;
  inPoints.setPointSizeF(platform::kFontPixelHeight * 72.0 /
                         QGuiApplication::primaryScreen()->logicalDotsPerInchY());
  ASSERT_EQ(inPoints.pixelSize(), -1);
  ASSERT_EQ(QFontInfo(inPoints).pixelSize(), platform::kFontPixelHeight);
  const QRect box(4, 4, 400, row.boxHeight);
  const platform::FittedText fitted = platform::FitText(inPoints, text, box, Qt::AlignCenter);
  const platform::FittedText expected = platform::FitText(inPixels, text, box, Qt::AlignCenter);
  EXPECT_EQ(QFontInfo(fitted.font).pixelSize(), QFontInfo(expected.font).pixelSize());
  EXPECT_LE(InkHeight(fitted.font, text), row.boxHeight);
  EXPECT_EQ(fitted.baseline, expected.baseline);
  const QImage drawn = Rendered(
      [&](QPainter& p) { platform::DrawFittedText(p, inPoints, box, Qt::AlignCenter, text); });
  const QImage inPixelsDrawn = Rendered(
      [&](QPainter& p) { platform::DrawFittedText(p, inPixels, box, Qt::AlignCenter, text); });
  EXPECT_EQ(drawn, inPixelsDrawn);
}

// The tab captions' boxes (selected and not), the labels' and some far
// smaller, where the first guess lands further from the answer.
INSTANTIATE_TEST_SUITE_P(Captions, LargestFittingHeight,
                         testing::Values(FitCase{"TabSelected", "カレンダー", 19},
                                         FitCase{"TabUnselected", "年齢計算", 16},
                                         FitCase{"TabShort", "設定", 16},
                                         FitCase{"MonthLabel", "2026年12月", 19},
                                         FitCase{"FitsAsItIs", "終", 40},
                                         FitCase{"HalfHeight", "年齢計算", 12},
                                         FitCase{"Descenders", "info@example.com", 12}),
                         RowName{});

// The tab strip's one caption height: the smallest of those FitText gives
// each caption in its box, from boxes the captions fit as they are down to
// ones none fits at any height.
struct CommonCase {
  const char* name;
  int boxHeight;
};

void PrintTo(const CommonCase& row, std::ostream* os) { *os << row.name; }

class CommonHeight : public testing::TestWithParam<CommonCase> {};

TEST_P(CommonHeight, IsTheSmallestFitTextGives) {
  const QFont own = platform::GothicFont(platform::kFontPixelHeight);
  const std::vector<QString> captions = {QString::fromUtf8("カレンダー"),
                                         QString::fromUtf8("年齢計算"), QString::fromUtf8("設定")};
  const std::vector<QRect> boxes = {QRect(0, 0, 90, GetParam().boxHeight),
                                    QRect(0, 0, 80, GetParam().boxHeight),
                                    QRect(0, 0, 50, GetParam().boxHeight)};
  int smallest = own.pixelSize();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    smallest = std::min(
        smallest, platform::FitText(own, captions[i], boxes[i], Qt::AlignCenter).font.pixelSize());
  }
  EXPECT_EQ(platform::LargestCommonPixelSize(own, captions, boxes), smallest);
}

INSTANTIATE_TEST_SUITE_P(TabBoxes, CommonHeight,
                         testing::Values(CommonCase{"FitAsTheyAre", 40}, CommonCase{"Selected", 19},
                                         CommonCase{"Unselected", 17}, CommonCase{"Short", 14},
                                         CommonCase{"HalfHeight", 10}, CommonCase{"NoneFits", 3}),
                         RowName{});

// The quick check that rejects a height from two glyphs never rejects one at
// which the whole text's ink fits: at every height and box the search can try.
TEST(ScaledTextQuickCheck, NeverRejectsAHeightTheInkFits) {
  const QFont own = platform::GothicFont(platform::kFontPixelHeight);
  for (const char* utf8 :
       {"カレンダー", "年齢計算", "設定", "2026年12月", "戻る", "info@example.com"}) {
    const QString text = QString::fromUtf8(utf8);
    const QFontMetrics m(own);
    platform::ScaledText scaled(
        own, text, {m.tightBoundingRect(text), m.horizontalAdvance(text), m.ascent(), m.height()});
    if (!scaled.Usable()) continue;  // the check is made only where the text can be scaled
    for (int size = 6; size < own.pixelSize(); ++size) {
      for (int height = 4; height <= 30; ++height) {
        platform::ScaledText fresh(
            own, text,
            {m.tightBoundingRect(text), m.horizontalAdvance(text), m.ascent(), m.height()});
        if (!fresh.InkTallerAt(size, height)) continue;
        EXPECT_GT(InkHeight(scaled.At(size).tightBounds), height)
            << utf8 << " at " << size << " px rejected for a box " << height << " high";
      }
    }
  }
}

}  // namespace
