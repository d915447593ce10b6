/*
 * Checks the texts built from a date and the reading of a locale's short date back into numbers.
 * Captions and weekdays are joined into the full date text, whose longest form is tested as well.
 * In the other direction, SplitAtFirst cuts a text at a separator, and ParseShortDate hands year,
 * month and day to three setters by position. ShortDateReadsAs tells whether a short date read
 * that way gives the expected day.
 */
#include "daterules/datetext.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "support/errors.h"
#include "support/row_names.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace {
using namespace text::literals;

TEST(MonthCaption, YearAndMonthWithoutLeadingZeros) {
  EXPECT_EQ(daterules::MonthCaptionText(2024, 5), "2024年5月"_sj);
  EXPECT_EQ(daterules::MonthCaptionText(2025, 1), "2025年1月"_sj);
  EXPECT_EQ(daterules::MonthCaptionText(1999, 12), "1999年12月"_sj);
  EXPECT_EQ(daterules::MonthCaptionText(1, 12), "1年12月"_sj);
}

TEST(FullDateText, CaptionDayAndWeekday) {
  EXPECT_EQ(daterules::FullDateText("2024年5月"_sj, 15, "水"_sj), "2024年5月15日(水)"_sj);
  // The caption is copied as it stands and not parsed: "Panel12" followed by day 3 reads
  // "Panel123日".
  EXPECT_EQ(daterules::FullDateText("Panel12", 3, "Wed"), "Panel123日(Wed)"_sj);
  // An empty weekday still leaves its brackets.
  EXPECT_EQ(daterules::FullDateText("2024年5月"_sj, 15, ""), "2024年5月15日()"_sj);
}

// The field showing the date texts is fitted to this one: the longest
// caption and day, and the longest weekday given (by bytes: the first of
// those as long).
TEST(FullDateText, LongestAnyTheProgramMakes) {
  const std::array<std::string, 7> japanese = {"日"_sj, "月"_sj, "火"_sj, "水"_sj,
                                               "木"_sj, "金"_sj, "土"_sj};
  // The names are equally long here, so the first one wins; year 9999, month 12 and day 31 give
  // the most digits.
  EXPECT_EQ(daterules::LongestFullDateText(japanese), "9999年12月31日(日)"_sj);
  const std::array<std::string, 7> german = {"So.", "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa."};
  EXPECT_EQ(daterules::LongestFullDateText(german), "9999年12月31日(So.)"_sj);
  // "Sun" takes three bytes and the kanji two in Shift_JIS, so the kanji is not chosen; the other
  // English names only tie with "Sun".
  const std::array<std::string, 7> mixed = {"Sun", "月"_sj, "Tue", "Wed", "Thu", "Fri", "Sat"};
  EXPECT_EQ(daterules::LongestFullDateText(mixed), "9999年12月31日(Sun)"_sj);
  // The longest name need not come first, and empty names may stand beside it.
  const std::array<std::string, 7> wider = {"日"_sj, "Mon.", "火"_sj, "", "", "", ""};
  EXPECT_EQ(daterules::LongestFullDateText(wider), "9999年12月31日(Mon.)"_sj);
  EXPECT_EQ(daterules::LongestFullDateText({}), "9999年12月31日()"_sj);
}

struct SplitCase {
  const char* name;
  // The mode "-" asks for the part before the separator and "+" for the part after it; another
  // mode gives an empty text.
  std::string text, separator, mode, expected;
};
// A failing row is named by its case.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Taking "+" twice walks through a date: "2024/05/15" leaves "05/15", then "15". Without a
// separator "-" gives nothing but "+" gives the whole text, so the last piece can still be fetched
// with "+". In the two-byte row the literals are broken before "b" because a hex escape takes in
// every hex digit that follows, and b is one.
const std::vector<SplitCase> kSplitCases = {
    {"date before", "2024/05/15", "/", "-", "2024"},
    {"date after", "2024/05/15", "/", "+", "05/15"},
    {"rest after", "05/15", "/", "+", "15"},
    {"no separator before", "15", "/", "-", ""},
    {"no separator after", "15", "/", "+", "15"},
    {"separator first", "/15", "/", "-", ""},
    {"separator last", "2024/", "/", "+", ""},
    {"empty text", "", "/", "+", ""},
    {"other mode", "2024/05", "/", "x", ""},
    // Bytes, not characters: a two-byte separator leaves its second byte in
    // the "+" part.
    {"two-byte separator",
     "a\x81\x5B"
     "b",
     "\x81\x5B", "+",
     "\x5B"
     "b"},
    {"kanji text", "\x94\x4E/\x8C\x8E", "/", "-", "\x94\x4E"},
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, AtTheFirstSeparator) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(daterules::SplitAtFirst(c.text, c.separator, c.mode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Split, testing::ValuesIn(kSplitCases), RowName{});

// Records each setter call with what had been parsed so far.
struct ParseLog {
  // Keeps the order of the calls as well as their values, and what was logged before an exception
  // stays. Entries are appended, so each test starts with a fresh log.
  std::vector<std::string> calls;
  void Run(std::string_view date) {
    daterules::ParseShortDate(
        date, [&](std::int32_t v) { calls.push_back("Y" + std::to_string(v)); },
        [&](std::int32_t v) { calls.push_back("M" + std::to_string(v)); },
        [&](std::int32_t v) { calls.push_back("D" + std::to_string(v)); });
  }
};

TEST(ParseShortDate, JapaneseOrderWithLeadingZeros) {
  ParseLog log;
  log.Run("2024/03/05");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Y2024", "M3", "D5"}));
}

TEST(ParseShortDate, MonthFirstIsReadByPosition) {
  ParseLog log;
  log.Run("3/5/2024");
  // No range check stands in the way: 2024 is passed on as the day.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Y3", "M5", "D2024"}));
}

TEST(ParseShortDate, EachPieceIsSetBeforeTheNextIsParsed) {
  // en_US "M/d/yy" gives three pieces; a two-digit year is the day here.
  ParseLog log;
  log.Run("3/5/24");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Y3", "M5", "D24"}));

  // A bad day piece fails only after year and month were set.
  ParseLog partial;
  // The whole piece must be a number; the leading 5 of "5z" is not accepted by itself.
  EXPECT_EQ(ErrorOf<text::ConvertError>([&] { partial.Run("2024/03/5z"); }),
            "'5z' は整数ではありません");
  // Nothing is rolled back, so a caller whose setters write to fields is left with the new year
  // and month beside the old day.
  EXPECT_EQ(partial.calls, (std::vector<std::string>{"Y2024", "M3"}));
}

TEST(ParseShortDate, WithoutSlashFailsOnAnEmptyYear) {
  ParseLog log;
  // With no slash the part before it is empty, so the conversion of the year fails before any
  // setter runs.
  EXPECT_EQ(ErrorOf<text::ConvertError>([&] { log.Run("05.03.24"); }),  // de_DE
            "'' は整数ではありません");
  EXPECT_TRUE(log.calls.empty());
}

struct ReadsAsCase {
  const char* name;
  const char* shortDate;
  bool readsAsToday;  // as 5 March 2024
};
void PrintTo(const ReadsAsCase& c, std::ostream* os) { *os << c.name; }

class ShortDateReadsAs : public testing::TestWithParam<ReadsAsCase> {};

TEST_P(ShortDateReadsAs, OnlyWhenEveryPieceIsItsNumber) {
  const ReadsAsCase& c = GetParam();
  // Text that makes ParseShortDate throw, such as "05.03.24", must give false here; an exception
  // would fail the test. "3/5/24" does parse, but as 3, 5, 24 instead of 2024, 3, 5.
  EXPECT_EQ(daterules::ShortDateReadsAs(c.shortDate, {2024, 3, 5}), c.readsAsToday);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortDateReadsAs,
                         testing::Values(ReadsAsCase{"ja_JP", "2024/03/05", true},
                                         ReadsAsCase{"no leading zeros", "2024/3/5", true},
                                         ReadsAsCase{"en_US month first", "3/5/24", false},
                                         ReadsAsCase{"en_GB day first", "05/03/2024", false},
                                         ReadsAsCase{"de_DE dots", "05.03.24", false},
                                         ReadsAsCase{"C words", "5 Mar 2024", false},
                                         ReadsAsCase{"another day", "2024/03/06", false},
                                         ReadsAsCase{"trailing text", "2024/03/05 ", false},
                                         ReadsAsCase{"empty", "", false}),
                         RowName{});

}  // namespace
