/*
 * Checks how a calendar day is marked: its kind, its holiday name, whether it is today, and the
 * text made from those marks. MarksOfDay gets both the date and today's date as arguments, so the
 * rows can play through midnight without touching the clock. Its result then goes to DayMarksText,
 * so a row covers the marks and their wording together. The plain mapping from weekday to kind has
 * a test of its own.
 */
#include "daterules/daymarks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/row_names.h"
#include "text/sjis.h"

namespace {

using namespace std::chrono;
using daterules::DayKind;

// Builds the date from its parts without checking that it exists, so a row must name a real day.
year_month_day Ymd(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

// Both dates are spelled out in each row, and the expected marks follow from that pair alone.
struct MarksCase {
  const char* name;
  year_month_day date;
  year_month_day today;
  // A holiday outranks the weekday: 3 May 2026 is a Sunday but counts as Holiday. Being today
  // leaves the kind as it is, so 16 May 2026 stays Saturday.
  DayKind kind;
  // Filled in exactly the rows whose kind is Holiday, and empty in the others.
  const char* holiday;  // UTF-8
  // True only when year, month and day all match; 5 June 2026 is not today on 5 May 2026.
  bool isToday;
  // Takes one of four forms: empty, 今日, the holiday's name, or 今日 and the name joined by 、 in that
  // order. A plain Saturday or Sunday adds no words.
  const char* text;  // DayMarksText, UTF-8
};
// Googletest finds this through the argument's type, so it has to stay in the namespace of
// MarksCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const MarksCase& c, std::ostream* os) { *os << c.name; }

class DayMarksTest : public testing::TestWithParam<MarksCase> {};

TEST_P(DayMarksTest, KindHolidayAndToday) {
  const MarksCase& c = GetParam();
  // Both arguments have the same type, so swapping them would still compile. The row "5th after
  // midnight" would catch it: the 5th is こどもの日, but the 6th is 振替休日.
  const daterules::DayMarks marks = daterules::MarksOfDay(c.date, c.today);
  EXPECT_EQ(marks.kind, c.kind);
  EXPECT_EQ(text::SjisToUtf8(marks.holiday), c.holiday);
  EXPECT_EQ(marks.today, c.isToday);
  // Built from the marks just checked, so if an earlier check fails as well, look there first.
  EXPECT_EQ(text::SjisToUtf8(daterules::DayMarksText(marks)), c.text);
}

// May 2026: 3 憲法記念日 on a Sunday, 4 みどりの日, 5 こどもの日, 6 振替休日;
// 9 and 16 are Saturdays, 10 a Sunday.
INSTANTIATE_TEST_SUITE_P(
    May2026, DayMarksTest,
    testing::Values(MarksCase{"plain Thursday", Ymd(2026, 5, 7), Ymd(2026, 5, 20), DayKind::Weekday,
                              "", false, ""},
                    MarksCase{"plain Saturday", Ymd(2026, 5, 9), Ymd(2026, 5, 20),
                              DayKind::Saturday, "", false, ""},
                    MarksCase{"plain Sunday", Ymd(2026, 5, 10), Ymd(2026, 5, 20), DayKind::Sunday,
                              "", false, ""},
                    MarksCase{"holiday on a Sunday", Ymd(2026, 5, 3), Ymd(2026, 5, 20),
                              DayKind::Holiday, "憲法記念日", false, "憲法記念日"},
                    MarksCase{"substitute holiday", Ymd(2026, 5, 6), Ymd(2026, 5, 20),
                              DayKind::Holiday, "振替休日", false, "振替休日"},
                    MarksCase{"today on a weekday", Ymd(2026, 5, 20), Ymd(2026, 5, 20),
                              DayKind::Weekday, "", true, "今日"},
                    MarksCase{"today on a Saturday", Ymd(2026, 5, 16), Ymd(2026, 5, 16),
                              DayKind::Saturday, "", true, "今日"},
                    MarksCase{"today on a holiday", Ymd(2026, 5, 5), Ymd(2026, 5, 5),
                              DayKind::Holiday, "こどもの日", true, "今日、こどもの日"},
                    // Before and after midnight: the 5th is today until the clock passes
                    // midnight, then the 6th is.
                    MarksCase{"5th before midnight", Ymd(2026, 5, 5), Ymd(2026, 5, 5),
                              DayKind::Holiday, "こどもの日", true, "今日、こどもの日"},
                    MarksCase{"5th after midnight", Ymd(2026, 5, 5), Ymd(2026, 5, 6),
                              DayKind::Holiday, "こどもの日", false, "こどもの日"},
                    MarksCase{"6th before midnight", Ymd(2026, 5, 6), Ymd(2026, 5, 5),
                              DayKind::Holiday, "振替休日", false, "振替休日"},
                    MarksCase{"6th after midnight", Ymd(2026, 5, 6), Ymd(2026, 5, 6),
                              DayKind::Holiday, "振替休日", true, "今日、振替休日"},
                    // The same day of another month or year is not today.
                    MarksCase{"same day a month on", Ymd(2026, 6, 5), Ymd(2026, 5, 5),
                              DayKind::Weekday, "", false, ""},
                    MarksCase{"same day a year on", Ymd(2027, 5, 5), Ymd(2026, 5, 5),
                              DayKind::Holiday, "こどもの日", false, "こどもの日"},
                    // Midnight at the end of a year: 31 December 2026 is a Thursday,
                    // 1 January 2027 a Friday and 元日.
                    MarksCase{"New Year's Eve before midnight", Ymd(2026, 12, 31),
                              Ymd(2026, 12, 31), DayKind::Weekday, "", true, "今日"},
                    MarksCase{"New Year's Eve after midnight", Ymd(2026, 12, 31), Ymd(2027, 1, 1),
                              DayKind::Weekday, "", false, ""},
                    MarksCase{"New Year's Day after midnight", Ymd(2027, 1, 1), Ymd(2027, 1, 1),
                              DayKind::Holiday, "元日", true, "今日、元日"},
                    // Outside the holiday rules only the weekday counts: 1 January 1900
                    // was a Monday, 5 May 1946 a Sunday, 31 December 9999 a Friday.
                    MarksCase{"before the holiday law", Ymd(1900, 1, 1), Ymd(2026, 5, 20),
                              DayKind::Weekday, "", false, ""},
                    MarksCase{"Sunday before the holiday law", Ymd(1946, 5, 5), Ymd(2026, 5, 20),
                              DayKind::Sunday, "", false, ""},
                    MarksCase{"the grid's last day as today", Ymd(9999, 12, 31), Ymd(9999, 12, 31),
                              DayKind::Weekday, "", true, "今日"}),
    RowName{});

TEST(WeekdayKind, SundaySaturdayAndTheRest) {
  // The function sees a weekday and no date, so holidays play no part here.
  EXPECT_EQ(daterules::WeekdayKind(Sunday), DayKind::Sunday);
  EXPECT_EQ(daterules::WeekdayKind(Saturday), DayKind::Saturday);
  for (const weekday w : {Monday, Tuesday, Wednesday, Thursday, Friday}) {
    // The number shown on failure counts from Sunday as 0, so 1 stands for Monday and 5 for
    // Friday.
    EXPECT_EQ(daterules::WeekdayKind(w), DayKind::Weekday) << w.c_encoding();
  }
}

}  // namespace
