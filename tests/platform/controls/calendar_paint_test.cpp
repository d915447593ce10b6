// The order the grid paints a cell's marks in, one row per combination, in a
// light and a dark palette: the highlight, then today's frame, then red and
// blue, then plain; the focus frame over all, and nothing hiding another.
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls/calendar_marks_fixture.h"
#include "support/row_names.h"

namespace platform {
namespace {

using testing_marks::CalendarMarksTest;
using testing_marks::DarkGridPalette;
using testing_marks::PenOfCell;

enum class Fill { Face, Highlight };
enum class Pen { Plain, Red, Blue, OnHighlight };

struct PaintCase {
  const char* name;
  int today;     // days of May 2024: today, the current day, the cell looked at
  int selected;  //
  int day;       //
  bool focused;  // the grid has the keyboard focus
  Fill fill;
  bool mark;  // today's frame
  Pen pen;
};
void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

// 3 and 5 May 2024 are holidays (a Friday and a Sunday), 11 a Saturday.
const PaintCase kPaintCases[] = {
    {"today apart from the selection", 15, 20, 15, false, Fill::Face, true, Pen::Plain},
    {"today and selected", 15, 15, 15, false, Fill::Highlight, true, Pen::OnHighlight},
    {"today selected and focused", 15, 15, 15, true, Fill::Highlight, true, Pen::OnHighlight},
    {"today and a holiday", 3, 15, 3, false, Fill::Face, true, Pen::Red},
    {"today on a holiday Sunday", 5, 15, 5, false, Fill::Face, true, Pen::Red},
    {"today a holiday and selected", 3, 3, 3, true, Fill::Highlight, true, Pen::OnHighlight},
    {"today on Saturday", 11, 15, 11, false, Fill::Face, true, Pen::Blue},
    {"today on Saturday selected", 11, 11, 11, false, Fill::Highlight, true, Pen::OnHighlight},
    {"selected not today", 15, 20, 20, true, Fill::Highlight, false, Pen::OnHighlight},
    {"holiday not today", 15, 20, 5, false, Fill::Face, false, Pen::Red},
    {"Saturday not today", 15, 20, 11, false, Fill::Face, false, Pen::Blue},
    {"plain day", 15, 20, 7, false, Fill::Face, false, Pen::Plain},
};

class CalendarPaintTest : public CalendarMarksTest,
                          public testing::WithParamInterface<PaintCase> {};

// How many pixels of a cell's inner line at `inset` (its four sides, corners
// left out) are `colour`, and how many there are.
std::pair<int, int> LineAt(const QImage& image, QRect cell, int inset, QColor colour) {
  const QRect line = cell.adjusted(inset, inset, -inset, -inset);
  int same = 0;
  int all = 0;
  auto count = [&](int x, int y) {
    ++all;
    same += image.pixel(x, y) == colour.rgb();
  };
  for (int x = line.left() + 2; x <= line.right() - 2; ++x) {
    count(x, line.top());
    count(x, line.bottom());
  }
  for (int y = line.top() + 2; y <= line.bottom() - 2; ++y) {
    count(line.left(), y);
    count(line.right(), y);
  }
  return {same, all};
}

TEST_P(CalendarPaintTest, PaintsByPriority) {
  const PaintCase& c = GetParam();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark palette" : "light palette");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    calendar->setParent(&window);
    calendar->setFixedSize(361, 224);
    layout->addWidget(calendar.get());
    if (dark) window.setPalette(DarkGridPalette());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    if (c.focused) {
      calendar->setFocus();
    } else {
      calendar->clearFocus();
    }
    ASSERT_EQ(calendar->hasFocus(), c.focused);
    MarkToday(c.today);
    calendar->SetDay(c.selected);

    const QPalette& pal = calendar->palette();
    const QImage image = calendar->grab().toImage();
    const QRect cell = MayRect(c.day);
    const QColor face = pal.color(QPalette::Button);
    const QColor fill = c.fill == Fill::Face ? face : pal.color(QPalette::Highlight);
    // The fill between the focus frame's line and the mark.
    EXPECT_EQ(image.pixel(cell.topLeft() + QPoint(2, 2)), fill.rgb());
    EXPECT_EQ(image.pixel(cell.bottomRight() - QPoint(2, 2)), fill.rgb());

    // Today's mark: a whole frame two pixels wide, three inside the cell, in
    // a colour of 3 : 1 against the fill; none on other days.
    const QColor mark = MarkInkOn(fill, pal.color(QPalette::Highlight));
    EXPECT_GE(ContrastRatio(mark, fill), 3.0);
    for (const int inset : {3, 4}) {
      const auto [same, all] = LineAt(image, cell, inset, c.mark ? mark : fill);
      EXPECT_EQ(same, all) << "the line " << inset << " pixels inside";
    }
    EXPECT_EQ(LineAt(image, cell, 5, fill).first, LineAt(image, cell, 5, fill).second)
        << "the mark ends at the fifth pixel, clear of the digits";

    // The focus frame: dotted on the line just inside the current cell, in
    // the highlight's text colour.
    const QColor frame = pal.color(QPalette::HighlightedText);
    const auto [dots, line] = LineAt(image, cell, 1, frame);
    if (c.focused) {
      EXPECT_GT(dots, line / 4) << "the focus frame (Qt's dots cover a third)";
    } else {
      EXPECT_EQ(LineAt(image, cell, 1, fill).first, line) << "no focus frame";
    }

    // The digits inside the mark, in their pen.
    const DayInk ink = DayInkOn(face);
    const std::vector<QColor> pens = {pal.color(QPalette::ButtonText), ink.red, ink.blue, frame};
    const int pen = PenOfCell(image, cell.adjusted(5, 5, -5, -5), fill, pens);
    EXPECT_EQ(pen, static_cast<int>(c.pen));

    calendar->setParent(nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Marks, CalendarPaintTest, testing::ValuesIn(kPaintCases), RowName{});

}  // namespace
}  // namespace platform
