/*
 * Drives a real TCalendar under a fixed date and checks its geometry, texts, input, painting and
 * accessibility tree. The fixture builds a calendar for each of its tests and counts the change
 * reports, so many checks pair the day with that count: a refused cell must leave both as they
 * were. Events are aimed at cells through CellRect, which takes the column first and then the row;
 * row 0 holds the day names. The clock must be set before the calendar is built.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/controls/calendar.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "support/mouse.h"
#include "support/row_names.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace platform {
namespace {

using namespace std::chrono;
using namespace text::literals;

// On 15 May 2024 the grid shows 1 at (3, 1), 15 at (3, 3) and 31 at (5, 5).
class CalendarWidgetTest : public testing::Test {
 protected:
  // The clock comes first because the calendar takes its date when it is built. OnChange is
  // attached last, so nothing from construction or resizing could count in `changes`.
  void SetUp() override {
    SetClock([] { return year{2024} / May / day{15}; });
    SetLocale(QLocale("ja_JP"));
    calendar = std::make_unique<TCalendar>();
    calendar->resize(361, 224);
    calendar->OnChange = [this] { ++changes; };
  }
  void TearDown() override {
    calendar.reset();
    SetClock({});
    ResetLocale();
  }

  QPoint At(int column, int row) const { return calendar->CellRect(column, row).center(); }
  // `angle` is in Qt's eighths of a degree, where 120 is one notch of a common wheel. sendEvent
  // delivers synchronously, so the day can be checked as soon as this returns.
  void Wheel(int angle) {
    const QPointF pos = At(3, 3);
    QWheelEvent event(pos, calendar->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(calendar.get(), &event);
  }
  // Press, release, double-click, release: what the window system delivers.
  void DoubleClick(QPoint pos) { mouse::DoubleClick(calendar.get(), Qt::LeftButton, pos); }

  std::unique_ptr<TCalendar> calendar;
  int changes = 0;
};

TEST_F(CalendarWidgetTest, TakesTodayOnceAndLaysOutSevenBySevenCells) {
  // Moving the clock after construction must not move the calendar to 2030.
  SetClock([] { return year{2030} / January / day{1}; });
  EXPECT_EQ(std::tuple(calendar->Year(), calendar->Month(), calendar->Day()),
            std::tuple(2024, 5, 15));
  // (361 − 6) div 7 = 50 wide, (224 − 6) div 7 = 31 high, one-pixel lines.
  EXPECT_EQ(calendar->CellRect(0, 0), QRect(0, 0, 50, 31));
  EXPECT_EQ(calendar->CellRect(6, 6), QRect(306, 192, 50, 31));
}

struct LocaleCase {
  const char* name;
  const char* locale;
  const char* header;  // UTF-8, columns separated by a space
};
// A failing row is named by its case.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

// Stands apart from CalendarWidgetTest, whose calendar is built under ja_JP; here each case sets
// its locale first and then builds its own calendar.
class CalendarHeaderTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(CalendarHeaderTest, HeaderShowsTheLocalesShortDayNamesSundayFirst) {
  SetLocale(QLocale(GetParam().locale));
  const TCalendar calendar;
  std::string header;
  for (int c = 0; c < 7; ++c) header += (c ? " " : "") + text::SjisToUtf8(calendar.CellText(c, 0));
  EXPECT_EQ(header, GetParam().header);
  ResetLocale();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, CalendarHeaderTest,
    testing::Values(LocaleCase{"ja_JP", "ja_JP", "日 月 火 水 木 金 土"},
                    LocaleCase{"en_US", "en_US", "Sun Mon Tue Wed Thu Fri Sat"},
                    LocaleCase{"de_DE", "de_DE", "So. Mo. Di. Mi. Do. Fr. Sa."},
                    // Names Shift-JIS cannot hold (Hangul, Thai) are not shown
                    // as '?': the header falls back on its own names.
                    LocaleCase{"ko_KR", "ko_KR", "Sun Mon Tue Wed Thu Fri Sat"},
                    LocaleCase{"th_TH", "th_TH", "Sun Mon Tue Wed Thu Fri Sat"}),
    RowName{});

// In May 2024 the day at (column, row) is 7 · (row − 1) + column − 2, so (1, 4) gives 21 + 1 − 2 =
// 20.
TEST_F(CalendarWidgetTest, ReleaseOnADayCellPicksItOtherCellsAreRefused) {
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, At(1, 4));
  EXPECT_EQ(calendar->Day(), 20);
  EXPECT_EQ(changes, 1);
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, At(1, 0));          // header
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, At(0, 1));          // empty
  // Seven cells and six lines cover x = 0 to 355 of the 361 pixels, so 359 is inside the widget
  // but on no cell.
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, QPoint(359, 100));  // beyond the cells
  // (2, 2) is the 7th, a valid day, so only the button can cause the refusal.
  QTest::mouseClick(calendar.get(), Qt::RightButton, {}, At(2, 2));
  EXPECT_EQ(calendar->Day(), 20);
  EXPECT_EQ(changes, 1);
}

TEST_F(CalendarWidgetTest, DoubleClickRunsAfterTheFirstClickPickedTheDay) {
  std::vector<int> daysSeen;
  // Reads the day at the moment the handler runs: 9 instead of 15 on the first double-click shows
  // that the pick came earlier.
  calendar->OnDblClick = [&] { daysSeen.push_back(calendar->Day()); };
  DoubleClick(At(4, 2));  // 9
  DoubleClick(At(4, 0));  // header: the day stays
  DoubleClick(At(6, 5));  // empty cell
  EXPECT_EQ(daysSeen, (std::vector<int>{9, 9, 9}));
}

// The header's top-left pixel is a header cell like any other: a click or a
// double-click there picks no day. (QTest's mouse functions would press the
// grid's centre, 15, for the point 0,0.)
TEST_F(CalendarWidgetTest, HeadersCornerPixelPicksNoDay) {
  std::vector<int> daysSeen;
  calendar->OnDblClick = [&] { daysSeen.push_back(calendar->Day()); };
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, At(1, 4));  // 20
  mouse::Click(calendar.get(), Qt::LeftButton, QPoint(0, 0));
  EXPECT_EQ(calendar->Day(), 20);
  DoubleClick(QPoint(0, 0));
  EXPECT_EQ(daysSeen, std::vector<int>{20});
  EXPECT_EQ(calendar->Day(), 20);
  EXPECT_EQ(changes, 1);
}

TEST_F(CalendarWidgetTest, ErrorsOfTheDoubleClickHandlerStayInsideDispatch) {
  std::vector<std::string> boxes;
  SetErrorBox([&](const std::string& box) { boxes.push_back(box); });
  // Setting the year 10000 fails inside the handler. The error has to end as one message box,
  // because Qt does not support exceptions passing through its event handling.
  calendar->OnDblClick = [&] { calendar->SetYear(10000); };
  DoubleClick(At(3, 3));
  // Removes the callback, which refers to the local `boxes`, before that vector goes out of scope.
  SetErrorBox({});
  EXPECT_EQ(boxes, std::vector<std::string>{"日付に変換できない値が渡されました"_sj + "."});
  EXPECT_EQ(calendar->Year(), 2024);
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int day;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in testing::Test a second
// time beside the fixture's.
class CalendarKeyTest : public CalendarWidgetTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(CalendarKeyTest, KeysMoveTheCurrentCell) {
  QTest::keyClick(calendar.get(), GetParam().key, GetParam().modifiers);
  EXPECT_EQ(calendar->Day(), GetParam().day);
  EXPECT_EQ(changes, GetParam().day == 15 ? 0 : 1);
}

// The week of the 15th runs from 12 in column 0 to 18 in column 6, which gives Home and End.
// Ctrl+PageUp goes up the same column to the 1st. The two rows ending on an empty cell expect 15,
// and with it no report.
INSTANTIATE_TEST_SUITE_P(
    FromMay15, CalendarKeyTest,
    testing::Values(KeyCase{"left", Qt::Key_Left, Qt::NoModifier, 14},
                    KeyCase{"down", Qt::Key_Down, Qt::NoModifier, 22},
                    KeyCase{"home", Qt::Key_Home, Qt::NoModifier, 12},
                    KeyCase{"end", Qt::Key_End, Qt::NoModifier, 18},
                    KeyCase{"page_down_onto_empty", Qt::Key_PageDown, Qt::NoModifier, 15},
                    KeyCase{"ctrl_page_up", Qt::Key_PageUp, Qt::ControlModifier, 1},
                    KeyCase{"ctrl_home_onto_empty", Qt::Key_Home, Qt::ControlModifier, 15}),
    RowName{});

TEST_F(CalendarWidgetTest, TabLeavesTheGridAndTakesTheFocusFrameAlong) {
  // Takes ownership of the widgets added to its layout, so the raw pointers below need no delete.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new TCalendar;
  auto* next = new QLineEdit;
  layout->addWidget(grid);
  layout->addWidget(next);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setFocus();
  // With the focus the current cell also carries a dotted frame just inside it.
  auto framePixels = [grid] {
    const QImage image = grid->grab().toImage();
    const QRect cell = grid->CellRect(3, 3);
    const QRgb frame = grid->palette().color(QPalette::HighlightedText).rgb();
    int count = 0;
    // Scans the pixel row just below the cell's top edge, where the frame runs. Dots colour only
    // part of the width, hence the loose bound of more than 10 below.
    for (int x = cell.left(); x <= cell.right(); ++x)
      count += image.pixel(x, cell.top() + 1) == frame;
    return count;
  };
  EXPECT_GT(framePixels(), 10);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(framePixels(), 0);
  EXPECT_TRUE(next->hasFocus());
  // Tab must not double as a step to the next cell, which would give 16.
  EXPECT_EQ(grid->Day(), 15);
}

TEST_F(CalendarWidgetTest, WheelMovesOneRowPerNotch) {
  Wheel(-120);  // towards the user: one row down
  EXPECT_EQ(calendar->Day(), 22);
  Wheel(120);
  Wheel(60);  // half notches add up
  EXPECT_EQ(calendar->Day(), 15);
  // Completes the notch begun by the previous 60: 60 + 60 = 120, one row up from 15 to 8.
  Wheel(60);
  EXPECT_EQ(calendar->Day(), 8);
  Wheel(120);
  EXPECT_EQ(calendar->Day(), 1);
  Wheel(120);  // onto the header: refused
  EXPECT_EQ(calendar->Day(), 1);
  EXPECT_EQ(changes, 4);
}

TEST_F(CalendarWidgetTest, PaintsTheCurrentCellHighlightedOnButtonFace) {
  const QImage image = calendar->grab().toImage();
  const QPalette& pal = calendar->palette();
  const QPoint inside(3, 3);
  EXPECT_EQ(image.pixel(calendar->CellRect(3, 3).topLeft() + inside),
            pal.color(QPalette::Highlight).rgb());
  EXPECT_EQ(image.pixel(calendar->CellRect(4, 3).topLeft() + inside),
            pal.color(QPalette::Button).rgb());
  EXPECT_EQ(image.pixel(50, 10), pal.color(QPalette::Dark).rgb());  // line after column 0
  calendar->SetDay(16);
  const QImage after = calendar->grab().toImage();
  EXPECT_EQ(after.pixel(calendar->CellRect(4, 3).topLeft() + inside),
            pal.color(QPalette::Highlight).rgb());
}

TEST_F(CalendarWidgetTest, ScreenReadersSeeATableOfTheCellTexts) {
  calendar->show();
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(calendar.get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  ASSERT_EQ(table->childCount(), 49);
  ASSERT_NE(table->tableInterface(), nullptr);

  // cellAt takes the row first, the reverse of CellRect. Children are numbered as row · 7 + column
  // with the header row included, so (3, 3) is child 24.
  QAccessibleInterface* header = table->tableInterface()->cellAt(0, 3);
  QAccessibleInterface* current = table->child(3 * 7 + 3);
  QAccessibleInterface* empty = table->child(1 * 7 + 0);
  EXPECT_EQ(header->text(QAccessible::Name), QString::fromUtf8("水"));
  EXPECT_EQ(current->role(), QAccessible::Cell);
  EXPECT_EQ(current->text(QAccessible::Name), QStringLiteral("15"));
  EXPECT_TRUE(current->state().selected);
  EXPECT_EQ(empty->text(QAccessible::Name), QString());
  EXPECT_FALSE(empty->state().selected);
  EXPECT_EQ(table->indexOfChild(current), 3 * 7 + 3);

  const QRect cell = calendar->CellRect(3, 3);
  EXPECT_EQ(current->rect(), QRect(calendar->mapToGlobal(cell.topLeft()), cell.size()));
  // Compares pointers: the hit test must return the same interface object that child() gave.
  EXPECT_EQ(table->childAt(current->rect().center().x(), current->rect().center().y()), current);

  // The 31st is at (5, 5), child 40. `current` stays bound to cell (3, 3), so it reports the loss
  // of the selection instead of following it.
  calendar->SetDay(31);
  EXPECT_FALSE(current->state().selected);
  EXPECT_TRUE(table->child(5 * 7 + 5)->state().selected);
  EXPECT_EQ(table->tableInterface()->selectedCells(),
            QList<QAccessibleInterface*>{table->child(5 * 7 + 5)});
}

}  // namespace
}  // namespace platform
