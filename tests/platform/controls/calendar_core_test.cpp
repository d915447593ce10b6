/*
 * Checks a month grid of seven columns, with weekday names in row 0 and days in rows 1 to 6,
 * without any window. Each test builds a CalendarCore from a date, drives it through its setters,
 * MoveTo or Move, and reads back cell texts, the date or the current cell. One formula underlies
 * the expected cells: cell (c, r) shows day c + 7 * (r - 1) + offset, and is empty when that is no
 * day of the month. Tables of named cases feed the parameterized tests, which share no state since
 * each run makes its own core.
 */
#include "platform/controls/calendar_core.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>

#include "support/errors.h"
#include "support/row_names.h"
#include "text/errors.h"
#include "text/integer.h"
#include "text/sjis.h"

namespace platform {
namespace {

using namespace std::chrono;
using namespace text::literals;

// Does not validate: the chrono operators store the parts as given, so 30 February or month 13 can
// be built. The tests of out-of-range start dates depend on that.
year_month_day Ymd(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

// Rows 1 to 6 as text, "." for an empty cell, so a whole month reads at a glance.
std::string DayRows(const CalendarCore& core) {
  std::string out;
  // Starts at 1 because row 0 holds the weekday names, which HeaderRow reads.
  for (int r = 1; r < CalendarCore::kRows; ++r) {
    for (int c = 0; c < CalendarCore::kColumns; ++c) {
      std::string cell = core.CellText(c, r);
      if (cell.empty()) cell = ".";
      // Right-aligns in three characters. The count is unsigned, so a cell text must not be longer
      // than three; day numbers have at most two digits.
      out += std::string(3 - cell.size(), ' ') + cell;
    }
    out += '\n';
  }
  return out;
}

std::string HeaderRow(const CalendarCore& core) {
  std::string out;
  for (int c = 0; c < CalendarCore::kColumns; ++c) out += (c ? " " : "") + core.CellText(c, 0);
  return out;
}

// The expected layout of one month with the week starting on Sunday. The offset runs from 1, when
// the 1st is in column 0, down to -5, when it is in column 6.
struct MonthShape {
  const char* name;
  year_month_day date;
  int offset;               // cell (c, 1) shows c + offset
  // Worked out from the day formula. May 2024 has offset -2 and 31 days, so c + 7 * (r - 1) = 33,
  // which gives column 5 and row 5.
  int lastColumn, lastRow;  // where the month's last day stands
};
// A failing row is named by its case.
void PrintTo(const MonthShape& c, std::ostream* os) { *os << c.name; }

class MonthShapeTest : public testing::TestWithParam<MonthShape> {};

TEST_P(MonthShapeTest, FirstInRowOneAtItsWeekdayAndLastDayWhereTheFormulaPutsIt) {
  const MonthShape& p = GetParam();
  const CalendarCore core(p.date);
  EXPECT_EQ(core.Offset(), p.offset);
  // Solves c + offset = 1 for row 1: offset -2 puts the 1st in column 3.
  const int firstColumn = 1 - p.offset;
  EXPECT_EQ(core.CellText(firstColumn, 1), "1");
  // A 1st in column 0 has no cell to its left, so only the other months check that the cell before
  // it is empty.
  if (firstColumn > 0) {
    EXPECT_EQ(core.CellText(firstColumn - 1, 1), "");
  }
  EXPECT_EQ(core.CellText(p.lastColumn, p.lastRow), text::IntToStr(core.DaysInMonth()));
  // The cell after the last day wraps to column 0 of the next row when the last day is in column
  // 6: February 2015 ends at (6, 4), so (0, 5) must be empty.
  const int afterColumn = (p.lastColumn + 1) % 7;
  const int afterRow = p.lastRow + (p.lastColumn == 6 ? 1 : 0);
  EXPECT_EQ(core.CellText(afterColumn, afterRow), "");
}

// The first seven rows cover a month starting on each weekday. The others cover February with 28
// and 29 days, and the first and last years that the grid holds.
INSTANTIATE_TEST_SUITE_P(
    EveryWeekday, MonthShapeTest,
    testing::Values(MonthShape{"Sep2024_starts_Sunday", Ymd(2024, 9, 10), 1, 1, 5},
                    MonthShape{"Jan2024_starts_Monday", Ymd(2024, 1, 10), 0, 3, 5},
                    MonthShape{"Oct2024_starts_Tuesday", Ymd(2024, 10, 10), -1, 4, 5},
                    MonthShape{"May2024_starts_Wednesday", Ymd(2024, 5, 10), -2, 5, 5},
                    MonthShape{"Aug2024_starts_Thursday", Ymd(2024, 8, 10), -3, 6, 5},
                    MonthShape{"Mar2024_starts_Friday_six_rows", Ymd(2024, 3, 10), -4, 0, 6},
                    MonthShape{"Jun2024_starts_Saturday_six_rows", Ymd(2024, 6, 10), -5, 0, 6},
                    MonthShape{"Feb2015_four_rows", Ymd(2015, 2, 10), 1, 6, 4},
                    MonthShape{"Feb2024_leap", Ymd(2024, 2, 10), -3, 4, 5},
                    MonthShape{"Feb2023_common", Ymd(2023, 2, 10), -2, 2, 5},
                    MonthShape{"Jan_year_1", Ymd(1, 1, 1), 0, 3, 5},
                    MonthShape{"Dec_9999", Ymd(9999, 12, 31), -2, 5, 5}),
    RowName{});

// June 2024 needs all six rows: with offset -5, cell (0, 6) is 0 + 35 - 5 = 30. February 2015
// fills exactly four, so the last two must stay blank and not run on into March.
TEST(CalendarCoreTest, WholeMonthsReadAsOnAWallCalendar) {
  EXPECT_EQ(DayRows(CalendarCore(Ymd(2024, 6, 1))),
            "  .  .  .  .  .  .  1\n"
            "  2  3  4  5  6  7  8\n"
            "  9 10 11 12 13 14 15\n"
            " 16 17 18 19 20 21 22\n"
            " 23 24 25 26 27 28 29\n"
            " 30  .  .  .  .  .  .\n");
  EXPECT_EQ(DayRows(CalendarCore(Ymd(2015, 2, 1))),
            "  1  2  3  4  5  6  7\n"
            "  8  9 10 11 12 13 14\n"
            " 15 16 17 18 19 20 21\n"
            " 22 23 24 25 26 27 28\n"
            "  .  .  .  .  .  .  .\n"
            "  .  .  .  .  .  .  .\n");
}

TEST(CalendarCoreTest, WeekStartRotatesHeaderAndDays) {
  CalendarCore core(Ymd(2024, 9, 1));  // a Sunday
  EXPECT_EQ(HeaderRow(core), "Sun Mon Tue Wed Thu Fri Sat");
  // Monday becomes column 0, so Sunday the 1st moves from column 0 to column 6. The offset is then
  // -5, and (0, 2) shows 0 + 7 - 5 = 2.
  core.SetStartOfWeek(1);
  EXPECT_EQ(HeaderRow(core), "Mon Tue Wed Thu Fri Sat Sun");
  EXPECT_EQ(core.CellText(6, 1), "1");
  EXPECT_EQ(core.CellText(0, 2), "2");
  core.SetStartOfWeek(7);  // not a weekday: ignored
  EXPECT_EQ(core.StartOfWeek(), 1);
}

TEST(CalendarCoreTest, OffsetFormulaForEveryWeekStart) {
  // The 1st always lands in row 1, in the column of its weekday.
  for (int first = 0; first < 7; ++first) {
    for (int start = 0; start < 7; ++start) {
      const int column = 1 - DayCellOffset(first, start);
      // Adding 7 keeps the dividend from going negative, as % in C++ keeps its sign. A 1st on
      // Sunday (0) in a week starting on Saturday (6) gives (0 - 6 + 7) % 7 = 1.
      EXPECT_EQ(column, (first - start + 7) % 7) << "first " << first << " start " << start;
    }
  }
}

TEST(CalendarCoreTest, HeaderNamesFallBackOneByOne) {
  CalendarCore core(Ymd(2024, 5, 15));
  // An empty name leaves the built-in English one for that weekday alone; the names set beside it
  // still apply.
  core.SetHeaderNames({"日"_sj, "", "火"_sj, "", "", "", ""});
  EXPECT_EQ(HeaderRow(core), "日"_sj + " Mon " + "火"_sj + " Wed Thu Fri Sat");
}

TEST(CalendarCoreTest, CellsOutsideTheGridAreEmpty) {
  const CalendarCore core(Ymd(2024, 5, 15));
  // The first element is spelled std::pair so that the list's type can be deduced; the bare braces
  // follow it. The INT_MIN, INT_MAX pair needs the bounds checked before the day formula, whose
  // arithmetic would overflow int.
  for (auto [c, r] : {std::pair{-1, 1}, {7, 1}, {0, -1}, {0, 7}, {INT_MIN, INT_MAX}}) {
    EXPECT_EQ(core.CellText(c, r), "") << c << "," << r;
  }
}

// The constructor clamps where the setters ignore or raise. The limit for the day depends on the
// year and month, so 30 February 2023 becomes the 28th, and in the last case all three parts are
// corrected at once.
TEST(CalendarCoreTest, OutOfRangeStartDateIsBroughtIntoRange) {
  EXPECT_EQ(CalendarCore(Ymd(10000, 1, 5)).Date(), Ymd(9999, 1, 5));
  EXPECT_EQ(CalendarCore(Ymd(2023, 2, 30)).Date(), Ymd(2023, 2, 28));
  EXPECT_EQ(CalendarCore(Ymd(0, 13, 0)).Date(), Ymd(1, 12, 1));
}

enum class Element { Year, Month, Day };

// One setter call and its outcome. An `after` equal to `start` stands for an ignored value.
struct SetCase {
  const char* name;
  year_month_day start;
  Element element;
  std::int32_t value;
  std::optional<year_month_day> after;  // nothing: the date error
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of its type.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class CalendarSetTest : public testing::TestWithParam<SetCase> {};

TEST_P(CalendarSetTest, IgnoresSetsOrRaises) {
  const SetCase& p = GetParam();
  CalendarCore core(p.start);
  int changes = 0;
  core.SetChangeHook([&](CalendarCore::Change) { ++changes; });
  // A lambda, so that the same call can run directly or be handed to ErrorOf when an error is
  // expected.
  auto set = [&] {
    switch (p.element) {
      case Element::Year: core.SetYear(p.value); break;
      case Element::Month: core.SetMonth(p.value); break;
      case Element::Day: core.SetDay(p.value); break;
    }
  };
  if (p.after) {
    set();
    EXPECT_EQ(core.Date(), *p.after);
    // The hook runs once for a real change and not at all when the value is ignored.
    EXPECT_EQ(changes, *p.after == p.start ? 0 : 1);
  } else {
    EXPECT_EQ(ErrorOf<text::RangeError>(set), "日付に変換できない値が渡されました");
    // A set that raises must leave the date as it was and must not report a change.
    EXPECT_EQ(core.Date(), p.start);
    EXPECT_EQ(changes, 0);
  }
}

constexpr auto kY = Element::Year;
constexpr auto kM = Element::Month;
constexpr auto kD = Element::Day;
// The 15th exists in every month, so a year or month set from here can fail only through the value
// itself.
const auto kMay15 = Ymd(2024, 5, 15);

// Years below 1, months outside 1 to 12 and days outside the current month are ignored, while a
// year above 9999 raises. A year or month that would leave the day nonexistent also raises instead
// of shortening it: 29 February 2024 cannot go to 2023 but can go to 2028.
INSTANTIATE_TEST_SUITE_P(
    Setters, CalendarSetTest,
    testing::Values(
        SetCase{"year_set", kMay15, kY, 2025, Ymd(2025, 5, 15)},
        SetCase{"year_1", kMay15, kY, 1, Ymd(1, 5, 15)},
        SetCase{"year_9999", kMay15, kY, 9999, Ymd(9999, 5, 15)},
        SetCase{"year_0_ignored", kMay15, kY, 0, kMay15},
        SetCase{"year_min_ignored", kMay15, kY, INT32_MIN, kMay15},
        SetCase{"year_equal_ignored", kMay15, kY, 2024, kMay15},
        SetCase{"year_10000_from_Dec_9999", Ymd(9999, 12, 31), kY, 10000, std::nullopt},
        SetCase{"year_max", kMay15, kY, INT32_MAX, std::nullopt},
        SetCase{"leap_day_to_common_year", Ymd(2024, 2, 29), kY, 2023, std::nullopt},
        SetCase{"leap_day_to_leap_year", Ymd(2024, 2, 29), kY, 2028, Ymd(2028, 2, 29)},
        SetCase{"month_set", kMay15, kM, 12, Ymd(2024, 12, 15)},
        SetCase{"month_0_ignored", kMay15, kM, 0, kMay15},
        SetCase{"month_13_ignored", kMay15, kM, 13, kMay15},
        SetCase{"month_max_ignored", kMay15, kM, INT32_MAX, kMay15},
        SetCase{"month_equal_ignored", kMay15, kM, 5, kMay15},
        SetCase{"month_2_with_day_31", Ymd(2024, 1, 31), kM, 2, std::nullopt},
        SetCase{"month_4_with_day_31", Ymd(2024, 3, 31), kM, 4, std::nullopt},
        SetCase{"month_2_with_day_29_leap", Ymd(2024, 3, 29), kM, 2, Ymd(2024, 2, 29)},
        SetCase{"month_2_with_day_29_common", Ymd(2023, 3, 29), kM, 2, std::nullopt},
        SetCase{"day_set", kMay15, kD, 31, Ymd(2024, 5, 31)},
        SetCase{"day_0_ignored", kMay15, kD, 0, kMay15},
        SetCase{"day_min_ignored", kMay15, kD, INT32_MIN, kMay15},
        SetCase{"day_max_ignored", kMay15, kD, INT32_MAX, kMay15},
        SetCase{"day_equal_ignored", kMay15, kD, 15, kMay15},
        SetCase{"day_30_in_February_ignored", Ymd(2024, 2, 10), kD, 30, Ymd(2024, 2, 10)},
        SetCase{"day_29_in_leap_February", Ymd(2024, 2, 10), kD, 29, Ymd(2024, 2, 29)},
        SetCase{"day_29_in_common_February_ignored", Ymd(2023, 2, 10), kD, 29, Ymd(2023, 2, 10)}),
    RowName{});

TEST(CalendarCoreTest, CurrentCellFollowsTheDay) {
  CalendarCore core(Ymd(2024, 5, 15));
  // With offset -2 the 15th is cell number 17 counted from 0, so its column is 17 % 7 = 3 and its
  // row 17 / 7 + 1 = 3.
  EXPECT_EQ(std::pair(core.CurrentColumn(), core.CurrentRow()), std::pair(3, 3));
  core.SetDay(1);
  EXPECT_EQ(std::pair(core.CurrentColumn(), core.CurrentRow()), std::pair(3, 1));
  // The day stays 1, but the cell must be worked out again for the new month's offset.
  core.SetMonth(6);  // June 2024 starts on Saturday
  EXPECT_EQ(std::pair(core.CurrentColumn(), core.CurrentRow()), std::pair(6, 1));
  core.SetDay(30);
  EXPECT_EQ(std::pair(core.CurrentColumn(), core.CurrentRow()), std::pair(0, 6));
}

struct PickCase {
  const char* name;
  int column, row;
  bool accepted;
  // The day after the attempt; it stays 15 when the pick is refused.
  int day;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class CalendarPickTest : public testing::TestWithParam<PickCase> {};

TEST_P(CalendarPickTest, OnlyDayCellsCanBePicked) {
  const PickCase& p = GetParam();
  CalendarCore core(Ymd(2024, 5, 15));  // 1 at (3, 1), 31 at (5, 5)
  EXPECT_EQ(core.MoveTo(p.column, p.row), p.accepted);
  EXPECT_EQ(core.Day(), p.day);
}

// The refused cells next to the month would be day 0 at (2, 1), 32 at (6, 5) and 33 at (0, 6).
// Picking the day that is already current counts as accepted.
INSTANTIATE_TEST_SUITE_P(May2024, CalendarPickTest,
                         testing::Values(PickCase{"first", 3, 1, true, 1},
                                         PickCase{"last", 5, 5, true, 31},
                                         PickCase{"same", 3, 3, true, 15},
                                         PickCase{"header", 3, 0, false, 15},
                                         PickCase{"empty_before", 2, 1, false, 15},
                                         PickCase{"empty_after", 6, 5, false, 15},
                                         PickCase{"empty_row_6", 0, 6, false, 15},
                                         PickCase{"left_of_grid", -1, 2, false, 15},
                                         PickCase{"right_of_grid", 7, 2, false, 15},
                                         PickCase{"below_grid", 3, 7, false, 15},
                                         PickCase{"far_away", INT_MIN, INT_MAX, false, 15}),
                         RowName{});

struct MoveCase {
  const char* name;
  year_month_day start;
  CalendarMove move;
  bool accepted;
  // The day after the move, equal to the day of `start` when it is refused.
  int day;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class CalendarMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(CalendarMoveTest, MovesOneCellOrRefuses) {
  const MoveCase& p = GetParam();
  CalendarCore core(p.start);
  EXPECT_EQ(core.Move(p.move), p.accepted);
  EXPECT_EQ(core.Day(), p.day);
}

// May 2024: 1 at (3, 1), 5 at (0, 2), 15 at (3, 3), 29 at (3, 5).
// March 2024: 1 at (5, 1), 3 at (0, 2), 29 at (5, 5), 31 at (0, 6).
// September 2024: 1 at (0, 1).
const auto kMar = [](unsigned d) { return Ymd(2024, 3, d); };
const auto kMay = [](unsigned d) { return Ymd(2024, 5, d); };
using M = CalendarMove;

// A move has one target cell and is refused if that cell holds no day; it does not look for the
// nearest one. Left from 5 May at (0, 2) therefore does not wrap to the 4th at (6, 1). Page moves
// stop at rows 1 and 6 before that check: 3 March at (0, 2) lands on the 31st at (0, 6), while 15
// May would land on the empty (3, 6) and stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalendarMoveTest,
    testing::Values(MoveCase{"left", kMay(15), M::Left, true, 14},
                    MoveCase{"right", kMay(15), M::Right, true, 16},
                    MoveCase{"up", kMay(15), M::Up, true, 8},
                    MoveCase{"down", kMay(15), M::Down, true, 22},
                    MoveCase{"left_no_wrap", kMay(5), M::Left, false, 5},
                    MoveCase{"right_no_wrap", kMay(4), M::Right, false, 4},
                    MoveCase{"left_onto_empty", kMay(1), M::Left, false, 1},
                    MoveCase{"up_onto_header", kMay(3), M::Up, false, 3},
                    MoveCase{"down_onto_empty", kMay(29), M::Down, false, 29},
                    MoveCase{"home", kMay(15), M::RowStart, true, 12},
                    MoveCase{"end", kMay(15), M::RowEnd, true, 18},
                    MoveCase{"home_onto_empty", kMay(2), M::RowStart, false, 2},
                    MoveCase{"page_down_stops_at_row_6", kMar(3), M::PageDown, true, 31},
                    MoveCase{"page_down_onto_empty", kMay(15), M::PageDown, false, 15},
                    MoveCase{"page_up_stops_at_row_1", kMar(29), M::PageUp, true, 1},
                    MoveCase{"page_up_onto_empty", kMar(31), M::PageUp, false, 31},
                    MoveCase{"ctrl_home", Ymd(2024, 9, 20), M::FirstCell, true, 1},
                    MoveCase{"ctrl_home_onto_empty", kMay(15), M::FirstCell, false, 15},
                    MoveCase{"ctrl_end_onto_empty", kMar(3), M::LastCell, false, 3},
                    MoveCase{"ctrl_page_up", kMay(15), M::FirstRow, true, 1},
                    MoveCase{"ctrl_page_down", kMar(3), M::LastRow, true, 31},
                    MoveCase{"ctrl_page_down_onto_empty", kMay(15), M::LastRow, false, 15}),
    RowName{});

}  // namespace
}  // namespace platform
