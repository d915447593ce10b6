// A one-pixel line along a row or a column paints what QPainter::drawLine
// paints with a solid one-pixel pen, whichever way it runs, wherever the
// painter is moved to and however it is scaled.
#include "platform/drawing/pixel_lines.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <functional>
#include <ostream>

#include "support/row_names.h"

namespace {

struct LineCase {
  const char* name;
  QPoint from;
  QPoint to;
  QTransform transform;
  // Has a default so that only the row about antialiasing has to name it.
  bool antialiased = false;
};

// GoogleTest finds this by argument lookup and prints the name of a failing row instead of its raw
// bytes.
void PrintTo(const LineCase& row, std::ostream* os) { *os << row.name; }

// Every call starts from a fresh white image with the row's transform and render hint, so two
// results can differ only by what draw painted.
QImage Painted(const LineCase& row, const std::function<void(QPainter&)>& draw) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setTransform(row.transform);
  painter.setRenderHint(QPainter::Antialiasing, row.antialiased);
  draw(painter);
  return image;
}

class PixelLine : public testing::TestWithParam<LineCase> {};

TEST_P(PixelLine, PaintsWhatDrawLinePaints) {
  const LineCase& row = GetParam();
  const QColor colour(40, 80, 160);
  const QImage filled =
      Painted(row, [&](QPainter& p) { platform::DrawPixelLine(p, row.from, row.to, colour); });
  const QImage stroked = Painted(row, [&](QPainter& p) {
    // Setting a pen from a colour alone gives a solid line one pixel wide, the pen DrawPixelLine
    // is measured against.
    p.setPen(colour);
    p.drawLine(row.from, row.to);
  });
  EXPECT_EQ(filled, stroked);
  // Two blank images would be equal as well, so the result is also compared with one on which
  // nothing was drawn.
  EXPECT_NE(filled, Painted(row, [](QPainter&) {})) << "nothing was painted";
}

// The rows include lines whose ends coincide, which must still paint, and one that slants, which
// has to match drawLine although it follows neither a row nor a column.
INSTANTIATE_TEST_SUITE_P(
    Lines, PixelLine,
    testing::Values(
        LineCase{"Row", {3, 5}, {40, 5}, {}}, LineCase{"RowRightToLeft", {40, 7}, {3, 7}, {}},
        LineCase{"Column", {9, 2}, {9, 30}, {}}, LineCase{"ColumnUpwards", {11, 30}, {11, 2}, {}},
        LineCase{"OnePixel", {12, 12}, {12, 12}, {}},
        LineCase{"PainterMoved", {0, 0}, {20, 0}, QTransform::fromTranslate(7, 9)},
        LineCase{"MovedByHalfAPixel", {0, 0}, {20, 0}, QTransform::fromTranslate(7.5, 9.5)},
        LineCase{"ScaledByOneAndAHalf", {2, 3}, {20, 3}, QTransform::fromScale(1.5, 1.5)},
        LineCase{"ScaledByTwo", {2, 3}, {2, 20}, QTransform::fromScale(2, 2)},
        LineCase{"Antialiased", {2, 3}, {30, 3}, {}, true},
        LineCase{"Slanting", {2, 3}, {30, 20}, {}}),
    RowName{});

}  // namespace
