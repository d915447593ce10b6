// The grid's marks as the program's rule gives them: the red and blue day
// numbers, the contrast of its colours, when it asks the rule, today's mark
// moving, and the words of the marks.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls/calendar_marks_fixture.h"
#include "support/row_names.h"
#include "text/sjis.h"

namespace platform {
namespace {

using namespace std::chrono;
using testing_marks::CalendarMarksTest;
using testing_marks::DarkGridPalette;
using testing_marks::PenOfCell;

struct InkCase {
  const char* name;
  bool dark;
};
void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }

class CalendarInkTest : public CalendarMarksTest, public testing::WithParamInterface<InkCase> {};

// Sundays and holidays red, Saturdays blue (a holiday on a Saturday red), the
// other days and the current cell as before, in a light and a dark palette;
// the red and the blue keep 4.5 : 1 against the grid's face.
TEST_P(CalendarInkTest, SundaysAndHolidaysRedSaturdaysBlue) {
  if (GetParam().dark) calendar->setPalette(DarkGridPalette());
  const QPalette& pal = calendar->palette();
  const QColor face = pal.color(QPalette::Button);
  const DayInk ink = DayInkOn(face);
  EXPECT_GE(ContrastRatio(ink.red, face), 4.5);
  EXPECT_GE(ContrastRatio(ink.blue, face), 4.5);
  // Plainly red and blue: the one channel well above the other two.
  EXPECT_GE(ink.red.red() - std::max(ink.red.green(), ink.red.blue()), 100);
  EXPECT_GE(ink.blue.blue() - std::max(ink.blue.red(), ink.blue.green()), 80);

  const QImage image = calendar->grab().toImage();
  const struct {
    const char* what;
    int day;  // 0: the header cell of `column`
    int column;
    QColor colour;
  } cells[] = {
      {"日 header", 0, 0, ink.red},
      {"土 header", 0, 6, ink.blue},
      {"水 header", 0, 3, pal.color(QPalette::ButtonText)},
      {"holiday on a Friday", 3, 0, ink.red},
      {"holiday on a Saturday", 4, 0, ink.red},
      {"holiday on a Sunday", 5, 0, ink.red},
      {"substitute Monday", 6, 0, ink.red},
      {"plain Tuesday", 7, 0, pal.color(QPalette::ButtonText)},
      {"plain Saturday", 11, 0, ink.blue},
      {"plain Sunday", 12, 0, ink.red},
  };
  const QColor text = pal.color(QPalette::ButtonText);
  const std::vector<QColor> pens = {ink.red, ink.blue, text};
  for (const auto& c : cells) {
    const QRect cell = c.day == 0 ? calendar->CellRect(c.column, 0) : MayRect(c.day);
    const int pen = PenOfCell(image, cell, face, pens);
    ASSERT_GE(pen, 0) << c.what;
    EXPECT_EQ(pens[static_cast<std::size_t>(pen)].name().toStdString(),
              c.colour.name().toStdString())
        << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Palettes, CalendarInkTest,
                         testing::Values(InkCase{"light", false}, InkCase{"dark", true}),
                         RowName{});

// Any face, light, dark or a middle grey, gets a red and a blue of 4.5 : 1
// where one exists (a middle grey allows only about 4.6 with black or white),
// and today's frame 3 : 1 on the face and on the highlight, whatever the
// accent: Fusion's, Adwaita's, Adwaita:dark's, a grey one and one the face's
// own colour.
TEST(CalendarInk, KeepsTheContrastOnEveryFace) {
  const QColor middleGrey(0x80, 0x80, 0x80);
  for (const QColor face :
       {QColor(Qt::white), QColor(0xef, 0xef, 0xef), QColor(0xf6, 0xf5, 0xf4),
        QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24), QColor(Qt::black), middleGrey}) {
    const DayInk ink = DayInkOn(face);
    const double wanted = face == middleGrey ? 2.0 : 4.5;
    EXPECT_GE(ContrastRatio(ink.red, face), wanted) << face.name().toStdString();
    EXPECT_GE(ContrastRatio(ink.blue, face), wanted) << face.name().toStdString();
    for (const QColor accent : {QColor(0x30, 0x8c, 0xc6), QColor(0x35, 0x84, 0xe4),
                                QColor(0x15, 0x53, 0x9e), QColor(0x99, 0x99, 0x99), face}) {
      const std::string what = face.name().toStdString() + " / " + accent.name().toStdString();
      const QColor mark = MarkInkOn(face, accent);
      EXPECT_GE(ContrastRatio(mark, face), face == middleGrey ? 2.0 : 3.0) << what;
      EXPECT_GE(ContrastRatio(MarkInkOn(accent, accent), accent), accent == middleGrey ? 2.0 : 3.0)
          << what;
    }
  }
  // An accent that stands out already is the theme's own colour, kept.
  EXPECT_EQ(MarkInkOn(QColor(Qt::white), QColor(0x15, 0x53, 0x9e)), QColor(0x15, 0x53, 0x9e));
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
}

// The rule is asked when the month changes, once per day of the month, and
// when a new day begins; never on a move within the month or a paint. The
// header's weekdays are asked once.
TEST_F(CalendarMarksTest, AsksForTheMarksOnceWhenTheMonthChanges) {
  EXPECT_EQ(asked, 31);
  EXPECT_EQ(weekdaysAsked, 7);
  calendar->SetDay(16);
  QTest::keyClick(calendar.get(), Qt::Key_Right);
  (void)calendar->grab();
  EXPECT_EQ(asked, 31);
  calendar->SetMonth(6);
  EXPECT_EQ(asked, 31 + 30);
  EXPECT_EQ(calendar->DescriptionAt(4, 4), QString::fromUtf8("夏至"));  // 20 June 2024
  EXPECT_EQ(calendar->KindAt(4, 4), DayKind::Holiday);
  EXPECT_EQ(calendar->KindAt(0, 0), DayKind::Sunday);
  calendar->SetYear(2025);  // 20 June 2025 is a Friday: (5, 3)
  EXPECT_EQ(asked, 31 + 30 + 30);
  EXPECT_EQ(calendar->DescriptionAt(5, 3), QString());
  EXPECT_EQ(calendar->KindAt(5, 3), DayKind::Weekday);
  calendar->RefreshDayMarks();
  EXPECT_EQ(asked, 31 + 30 + 30 + 30);
  EXPECT_EQ(weekdaysAsked, 7);
}

// Today's mark moves when a new day is told, the grid's date staying; it is
// on no cell of a month without today.
TEST_F(CalendarMarksTest, TodaysMarkMovesWithTheDayNotWithTheDate) {
  MarkToday(15);
  const auto [c15, r15] = MayCell(15);
  const auto [c16, r16] = MayCell(16);
  EXPECT_TRUE(calendar->IsTodayAt(c15, r15));
  MarkToday(16);
  EXPECT_FALSE(calendar->IsTodayAt(c15, r15));
  EXPECT_TRUE(calendar->IsTodayAt(c16, r16));
  EXPECT_EQ(calendar->Day(), 15);
  calendar->SetMonth(6);
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) EXPECT_FALSE(calendar->IsTodayAt(c, r)) << c << ", " << r;
  }
  calendar->SetMonth(5);
  EXPECT_TRUE(calendar->IsTodayAt(c16, r16));
  EXPECT_FALSE(calendar->IsTodayAt(c16, 0));  // the header
}

// A cell says what its day is marked as in a tooltip and as its accessible
// description ("今日、こどもの日" on today's holiday); its name stays the day
// number, and other cells have no description.
TEST_F(CalendarMarksTest, CellsDescribeTheirMarks) {
  MarkToday(5);
  calendar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar.get()));
  const auto tooltipAt = [this](int day) {
    const QPoint place = MayRect(day).center();
    QHelpEvent help(QEvent::ToolTip, place, calendar->mapToGlobal(place));
    QApplication::sendEvent(calendar.get(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tooltipAt(5), QString::fromUtf8("今日、こどもの日"));
  EXPECT_EQ(tooltipAt(6), QString::fromUtf8("振替休日"));
  tooltipAt(7);
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(calendar.get());
  ASSERT_NE(table, nullptr);
  const auto cellOf = [table](int day) {
    const auto [column, row] = MayCell(day);
    return table->tableInterface()->cellAt(row, column);
  };
  EXPECT_EQ(cellOf(5)->text(QAccessible::Name), QStringLiteral("5"));
  EXPECT_EQ(cellOf(5)->text(QAccessible::Description), QString::fromUtf8("今日、こどもの日"));
  EXPECT_EQ(cellOf(7)->text(QAccessible::Description), QString());
  EXPECT_EQ(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Description), QString());
  MarkToday(7);
  EXPECT_EQ(cellOf(5)->text(QAccessible::Description), QString::fromUtf8("こどもの日"));
  EXPECT_EQ(cellOf(7)->text(QAccessible::Description), QString::fromUtf8("今日"));
  calendar->SetMonth(6);  // the same cell is 10 June
  EXPECT_EQ(cellOf(7)->text(QAccessible::Description), QString());
}

}  // namespace
}  // namespace platform
