/*
 * Checks month stepping at two levels: the function that decides which day of the month survives a
 * move to a neighbouring month, and the forward and back steps that apply the result to a grid.
 * The first is fed plain numbers and returns 0 when the day needs no adjusting. The steps run on a
 * fake grid whose setters validate the whole date at each write, so an order of writes that passes
 * through an impossible date throws. The fake also logs its writes, which lets the cases pin the
 * order as well as the final date.
 */
#include "daterules/monthstep.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "daterules/date_triple.h"
#include "support/errors.h"
#include "support/row_names.h"

namespace {

struct AdjustCase {
  const char* name;
  std::int32_t month, delta, day, expected;
};
// A failing row is named by its case.
void PrintTo(const AdjustCase& c, std::ostream* os) { *os << c.name; }

// Days 29 to 31 give the smaller of the day and the target month's length; other days give 0.
// February counts as 28 whatever the year, since no year is passed: month 1, delta 1, day 29 gives
// 28.
const AdjustCase kAdjustCases[] = {
    {"31 January forward", 1, 1, 31, 28},
    {"31 December forward", 12, 1, 31, 31},
    {"30 January back", 1, -1, 30, 30},
    {"30 March back", 3, -1, 30, 28},
    {"15 May forward", 5, 1, 15, 0},
    {"29 February forward", 2, 1, 29, 29},
    {"29 January forward", 1, 1, 29, 28},
    {"31 May back", 5, -1, 31, 30},
    {"31 August back", 8, -1, 31, 31},
    {"31 October forward", 10, 1, 31, 30},
    {"31 March back", 3, -1, 31, 28},
    {"28 January forward", 1, 1, 28, 0},
    {"day 0", 3, 1, 0, 0},
    {"day 32", 3, 1, 32, 0},
    {"month past the end", 13, 1, 31, 31},
    {"month 0 back gives December", 0, -1, 31, 31},
    {"lowest month wraps to 12", std::numeric_limits<std::int32_t>::min(), -1, 30, 30},
};

class AdjustDay : public testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustDay, FitsTheTargetMonth) {
  const AdjustCase& c = GetParam();
  EXPECT_EQ(daterules::AdjustDayForMonth(c.month, c.delta, c.day), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustDay, testing::ValuesIn(kAdjustCases), RowName{});

// A grid that, like the real one, accepts only valid dates, ignores 0 and
// equal values, and records the order of the element writes.
struct FakeGrid {
  std::int32_t year, month, day;
  std::vector<char> writes;

  std::int32_t Year() const { return year; }
  std::int32_t Month() const { return month; }
  std::int32_t Day() const { return day; }
  void Check(std::int32_t y, std::int32_t m, std::int32_t d) const {
    if (y > 9999 || !daterules::ToYearMonthDay({y, m, d})) throw std::runtime_error("invalid date");
  }
  // A year below 1 is dropped without an error, so a step that relied on this setter to stop it at
  // year 1 would go on to write the month.
  void SetYear(std::int32_t v) {
    if (v < 1 || v == year) return;
    Check(v, month, day);
    // Logged only after the check passes, so a refused write leaves both the log and the date as
    // they were.
    writes.push_back('Y');
    year = v;
  }
  void SetMonth(std::int32_t v) {
    if (v < 1 || v > 12 || v == month) return;
    Check(year, v, day);
    writes.push_back('M');
    month = v;
  }
  void SetDay(std::int32_t v) {
    if (v < 1 || v == day) return;
    Check(year, month, v);
    writes.push_back('D');
    day = v;
  }
};

struct StepCase {
  const char* name;
  int direction;
  FakeGrid before;
  std::int32_t year, month, day;
  const char* writes;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// From 31 January 2024 the day drops to 28 first, because writing month 2 with day 31 would throw.
// 31 August back logs only M, as July also has 31 days.
const StepCase kStepCases[] = {
    {"31 January 2024 forward", 1, {2024, 1, 31, {}}, 2024, 2, 28, "DM"},
    {"31 March 2024 back", -1, {2024, 3, 31, {}}, 2024, 2, 28, "DM"},
    {"31 May back", -1, {2024, 5, 31, {}}, 2024, 4, 30, "DM"},
    {"31 August back", -1, {2024, 8, 31, {}}, 2024, 7, 31, "M"},
    {"29 February 2024 forward", 1, {2024, 2, 29, {}}, 2024, 3, 29, "M"},
    {"15 December forward", 1, {2024, 12, 15, {}}, 2025, 1, 15, "YM"},
    {"10 January back", -1, {2025, 1, 10, {}}, 2024, 12, 10, "YM"},
    {"31 December forward", 1, {2024, 12, 31, {}}, 2025, 1, 31, "YM"},
    {"January of year 2 back", -1, {2, 1, 31, {}}, 1, 12, 31, "YM"},
};

class Step : public testing::TestWithParam<StepCase> {};

TEST_P(Step, SetsDayThenYearThenMonth) {
  const StepCase& c = GetParam();
  FakeGrid grid = c.before;
  if (c.direction > 0) {
    daterules::StepForward(grid);
  } else {
    daterules::StepBack(grid);
  }
  EXPECT_EQ(grid.year, c.year);
  EXPECT_EQ(grid.month, c.month);
  EXPECT_EQ(grid.day, c.day);
  EXPECT_EQ(std::string(grid.writes.begin(), grid.writes.end()), c.writes);
}

INSTANTIATE_TEST_SUITE_P(Cases, Step, testing::ValuesIn(kStepCases), RowName{});

// Year 10000 is refused before the month is written. With the month first, the grid would be left
// in January 9999.
TEST(Step, FailingYearStopsTheStepInDecember) {
  FakeGrid grid{9999, 12, 20, {}};
  EXPECT_THROW(daterules::StepForward(grid), std::runtime_error);
  EXPECT_EQ(grid.year, 9999);
  EXPECT_EQ(grid.month, 12);
  EXPECT_EQ(grid.day, 20);
}

// Going back never goes forward: from January of year 1 the step is refused
// with the grid's date error before any element is written.
TEST(Step, BackFromJanuaryOfYear1IsRefused) {
  FakeGrid grid{1, 1, 31, {}};
  EXPECT_EQ(ErrorOf<text::RangeError>([&grid] { daterules::StepBack(grid); }),
            "日付に変換できない値が渡されました");
  EXPECT_EQ(grid.year, 1);
  EXPECT_EQ(grid.month, 1);
  EXPECT_EQ(grid.day, 31);
  EXPECT_TRUE(grid.writes.empty());
}

}  // namespace
