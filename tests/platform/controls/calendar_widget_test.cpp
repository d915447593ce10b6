#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/controls/calendar.h"
#include "platform/drawing/qtext.h"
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
                    LocaleCase{"de_DE", "de_DE", "So. Mo. Di. Mi. Do. Fr. Sa."}),
    RowName{});

TEST_F(CalendarWidgetTest, ReleaseOnADayCellPicksItOtherCellsAreRefused) {
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, At(1, 4));
  EXPECT_EQ(calendar->Day(), 20);
  EXPECT_EQ(changes, 1);
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, At(1, 0));          // header
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, At(0, 1));          // empty
  QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, QPoint(359, 100));  // beyond the cells
  QTest::mouseClick(calendar.get(), Qt::RightButton, {}, At(2, 2));
  EXPECT_EQ(calendar->Day(), 20);
  EXPECT_EQ(changes, 1);
}

TEST_F(CalendarWidgetTest, DoubleClickRunsAfterTheFirstClickPickedTheDay) {
  std::vector<int> daysSeen;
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
  calendar->OnDblClick = [&] { calendar->SetYear(10000); };
  DoubleClick(At(3, 3));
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

class CalendarKeyTest : public CalendarWidgetTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(CalendarKeyTest, KeysMoveTheCurrentCell) {
  QTest::keyClick(calendar.get(), GetParam().key, GetParam().modifiers);
  EXPECT_EQ(calendar->Day(), GetParam().day);
  EXPECT_EQ(changes, GetParam().day == 15 ? 0 : 1);
}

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
    for (int x = cell.left(); x <= cell.right(); ++x)
      count += image.pixel(x, cell.top() + 1) == frame;
    return count;
  };
  EXPECT_GT(framePixels(), 10);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(framePixels(), 0);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(grid->Day(), 15);
}

TEST_F(CalendarWidgetTest, WheelMovesOneRowPerNotch) {
  Wheel(-120);  // towards the user: one row down
  EXPECT_EQ(calendar->Day(), 22);
  Wheel(120);
  Wheel(60);  // half notches add up
  EXPECT_EQ(calendar->Day(), 15);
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
  EXPECT_EQ(table->childAt(current->rect().center().x(), current->rect().center().y()), current);

  calendar->SetDay(31);
  EXPECT_FALSE(current->state().selected);
  EXPECT_TRUE(table->child(5 * 7 + 5)->state().selected);
  EXPECT_EQ(table->tableInterface()->selectedCells(),
            QList<QAccessibleInterface*>{table->child(5 * 7 + 5)});
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The days a fake program names in May 2024 (a Friday, a Saturday, a Sunday
// and a Monday) and in June, and how often the grid asked.
class CalendarHolidayTest : public CalendarWidgetTest {
 protected:
  void SetUp() override {
    CalendarWidgetTest::SetUp();
    calendar->SetHolidayNames([this](year_month_day date) -> std::string_view {
      ++asked;
      if (date == 2024y / May / 3d) return "憲法記念日"_sj;
      if (date == 2024y / May / 4d) return "みどりの日"_sj;
      if (date == 2024y / May / 5d) return "こどもの日"_sj;
      if (date == 2024y / May / 6d) return "振替休日"_sj;
      if (date == 2024y / June / 20d) return "夏至"_sj;
      return {};
    });
  }

  // The cell of a day of May 2024 (the 1st is a Wednesday, column 3).
  static std::pair<int, int> MayCell(int day) { return {(day + 2) % 7, (day + 2) / 7 + 1}; }

  int asked = 0;
};

// Which of the pens drew the ink of a cell on `face`: each inked pixel is
// the face blended with the pen (the glyphs' edges antialiased), so the pen
// whose blends lie nearest to the inked pixels is the one; -1 when the cell
// has no ink.
int PenOfCell(const QImage& image, QRect cell, QColor face, const std::vector<QColor>& pens) {
  std::vector<double> misfit(pens.size(), 0.0);
  int inked = 0;
  for (int y = cell.top() + 2; y <= cell.bottom() - 2; ++y) {
    for (int x = cell.left() + 2; x <= cell.right() - 2; ++x) {
      const QColor p = image.pixelColor(x, y);
      const double d[3] = {double(p.red() - face.red()), double(p.green() - face.green()),
                           double(p.blue() - face.blue())};
      if (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) < 60) continue;
      ++inked;
      for (std::size_t i = 0; i < pens.size(); ++i) {
        const double v[3] = {double(pens[i].red() - face.red()),
                             double(pens[i].green() - face.green()),
                             double(pens[i].blue() - face.blue())};
        const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double t = std::clamp((d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / vv, 0.0, 1.0);
        double rest = 0;
        for (int k = 0; k < 3; ++k) rest += (d[k] - t * v[k]) * (d[k] - t * v[k]);
        misfit[i] += std::sqrt(rest);
      }
    }
  }
  if (inked == 0) return -1;
  return static_cast<int>(std::min_element(misfit.begin(), misfit.end()) - misfit.begin());
}

QPalette DarkGridPalette() {
  QPalette p = QApplication::palette();
  p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
  p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
  p.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

struct InkCase {
  const char* name;
  bool dark;
};
void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }

class CalendarInkTest : public CalendarHolidayTest, public testing::WithParamInterface<InkCase> {};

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
    const auto [column, row] = c.day == 0 ? std::pair(c.column, 0) : MayCell(c.day);
    const QRect cell = calendar->CellRect(column, row);
    if (c.day == 15) continue;  // below
    const int pen = PenOfCell(image, cell, face, pens);
    ASSERT_GE(pen, 0) << c.what;
    EXPECT_EQ(pens[static_cast<std::size_t>(pen)].name().toStdString(),
              c.colour.name().toStdString())
        << c.what;
  }

  // A holiday that is the current day keeps the highlight's colours.
  calendar->SetDay(5);
  const auto [column, row] = MayCell(5);
  const QRect cell = calendar->CellRect(column, row);
  const QImage current = calendar->grab().toImage();
  const std::vector<QColor> onHighlight = {pal.color(QPalette::HighlightedText), ink.red};
  EXPECT_EQ(PenOfCell(current, cell, pal.color(QPalette::Highlight), onHighlight), 0);
}

INSTANTIATE_TEST_SUITE_P(Palettes, CalendarInkTest,
                         testing::Values(InkCase{"light", false}, InkCase{"dark", true}),
                         RowName{});

// Any face, light, dark or a middle grey, gets a red and a blue of 4.5 : 1
// where one exists (a middle grey allows only about 4.6 with black or white).
TEST(CalendarInk, KeepsTheContrastOnEveryFace) {
  for (const QColor face : {QColor(Qt::white), QColor(0xef, 0xef, 0xef), QColor(0xf6, 0xf5, 0xf4),
                            QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24), QColor(Qt::black),
                            QColor(0x80, 0x80, 0x80)}) {
    const DayInk ink = DayInkOn(face);
    const double wanted = face == QColor(0x80, 0x80, 0x80) ? 2.0 : 4.5;
    EXPECT_GE(ContrastRatio(ink.red, face), wanted) << face.name().toStdString();
    EXPECT_GE(ContrastRatio(ink.blue, face), wanted) << face.name().toStdString();
  }
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
}

// The names are asked for when the month changes, once per day of the
// month, never on a move within the month or a paint.
TEST_F(CalendarHolidayTest, AsksForTheNamesOnceWhenTheMonthChanges) {
  EXPECT_EQ(asked, 31);
  calendar->SetDay(16);
  QTest::keyClick(calendar.get(), Qt::Key_Right);
  (void)calendar->grab();
  EXPECT_EQ(asked, 31);
  calendar->SetMonth(6);
  EXPECT_EQ(asked, 31 + 30);
  EXPECT_EQ(calendar->HolidayNameAt(4, 4), QString::fromUtf8("夏至"));  // 20 June 2024
  EXPECT_EQ(calendar->KindAt(4, 4), DayKind::SundayOrHoliday);
  calendar->SetYear(2025);  // 20 June 2025 is a Friday: (5, 3)
  EXPECT_EQ(asked, 31 + 30 + 30);
  EXPECT_EQ(calendar->HolidayNameAt(5, 3), QString());
  EXPECT_EQ(calendar->KindAt(5, 3), DayKind::Weekday);
}

// A holiday's cell names it in a tooltip and as its accessible description;
// its name stays the day number, and other cells have no description.
TEST_F(CalendarHolidayTest, HolidayCellsNameTheHoliday) {
  calendar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar.get()));
  const auto [column, row] = MayCell(6);
  const QPoint place = At(column, row);
  QHelpEvent help(QEvent::ToolTip, place, calendar->mapToGlobal(place));
  QApplication::sendEvent(calendar.get(), &help);
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8("振替休日"));
  const auto [plainColumn, plainRow] = MayCell(7);
  const QPoint plain = At(plainColumn, plainRow);
  QHelpEvent none(QEvent::ToolTip, plain, calendar->mapToGlobal(plain));
  QApplication::sendEvent(calendar.get(), &none);
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(calendar.get());
  ASSERT_NE(table, nullptr);
  QAccessibleInterface* holiday = table->tableInterface()->cellAt(row, column);
  EXPECT_EQ(holiday->text(QAccessible::Name), QStringLiteral("6"));
  EXPECT_EQ(holiday->text(QAccessible::Description), QString::fromUtf8("振替休日"));
  EXPECT_EQ(table->tableInterface()->cellAt(plainRow, plainColumn)->text(QAccessible::Description),
            QString());
  EXPECT_EQ(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Description), QString());
  calendar->SetMonth(6);  // the same cell is 10 June
  EXPECT_EQ(holiday->text(QAccessible::Description), QString());
}

}  // namespace
}  // namespace platform
