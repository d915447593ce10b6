/*
 * Checks the age text, the school stage and the zodiac sign computed from dates given as plain
 * numbers. An age row holds a base date and a birth date, and one parameterized test puts both
 * through AgeText and SchoolStageText; a zodiac row needs just a year. Results are turned from
 * Shift_JIS into UTF-8 before they are compared, so the tables can hold readable text.
 */
#include "daterules/age.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "support/row_names.h"
#include "text/sjis.h"

namespace {
using daterules::DateTriple;
using namespace text::literals;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct AgeCase {
  const char* name;
  DateTriple base;
  DateTriple birth;
  const char* age;     // UTF-8
  // Empty where no stage is expected, as for the unborn and for those past high school.
  const char* school;  // UTF-8
};
// A failing row is named by its case.
void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.name; }

// Age counts completed months: 16 May 1980 to 15 May 2024 is 528 months less one for the day not
// reached, and 527 is 43 years 11 months. The stage does not follow from the age alone: a child
// born 2 April 2011 is 12才11ヶ月 on both 31 March and 1 April 2024, but moves from 小学6年 to 中学1年. In
// 32 bits kMin - kMax wraps to 1, and kMax - kMin to -1, which reads as not yet born.
const AgeCase kAgeCases[] = {
    {"birthday this day", {2024, 5, 15}, {1980, 5, 15}, "年齢 44才0ヶ月", ""},
    {"birthday tomorrow", {2024, 5, 15}, {1980, 5, 16}, "年齢 43才11ヶ月", ""},
    {"born today", {2024, 5, 15}, {2024, 5, 15}, "年齢 0才0ヶ月", "乳幼児"},
    {"born tomorrow", {2024, 5, 14}, {2024, 5, 15}, "生まれていない", ""},
    {"born next March, same school year", {2024, 5, 15}, {2025, 3, 1}, "生まれていない", ""},
    {"born in two years", {2024, 5, 15}, {2026, 5, 1}, "生まれていない", ""},
    {"born 1 April, base 1 April", {2024, 4, 1}, {2017, 4, 1}, "年齢 7才0ヶ月", "小学2年"},
    {"born 2 April, base 31 March", {2024, 3, 31}, {2017, 4, 2}, "年齢 6才11ヶ月", "乳幼児"},
    {"first year of high school", {2024, 4, 1}, {2008, 4, 2}, "年齢 15才11ヶ月", "高校1年"},
    {"past high school", {2024, 4, 1}, {2005, 4, 2}, "年齢 18才11ヶ月", ""},
    {"first grade", {2024, 4, 2}, {2017, 4, 2}, "年齢 7才0ヶ月", "小学1年"},
    {"sixth grade", {2024, 3, 31}, {2011, 4, 2}, "年齢 12才11ヶ月", "小学6年"},
    {"junior high first", {2024, 4, 1}, {2011, 4, 2}, "年齢 12才11ヶ月", "中学1年"},
    {"junior high third", {2024, 4, 1}, {2009, 4, 2}, "年齢 14才11ヶ月", "中学3年"},
    {"high school third", {2024, 4, 1}, {2006, 4, 2}, "年齢 17才11ヶ月", "高校3年"},
    {"leap-day birth before 1 March", {2025, 2, 28}, {2024, 2, 29}, "年齢 0才11ヶ月", "乳幼児"},
    {"leap-day birth on 1 March", {2025, 3, 1}, {2024, 2, 29}, "年齢 1才0ヶ月", "乳幼児"},
    {"31 February taken as typed", {2024, 3, 1}, {2023, 2, 31}, "年齢 1才0ヶ月", "乳幼児"},
    {"negative years", {-5, 1, 1}, {-10, 6, 1}, "年齢 4才7ヶ月", "乳幼児"},
    {"zero months", {2024, 0, 10}, {2000, 0, 10}, "年齢 24才0ヶ月", ""},
    // Extremes wrap as 32-bit two's complement instead of overflowing.
    {"base lowest, birth highest", {kMin, 1, 1}, {kMax, 1, 1}, "年齢 1才0ヶ月", "乳幼児"},
    {"base highest, birth lowest", {kMax, 12, 31}, {kMin, 1, 1}, "生まれていない", ""},
    {"extreme months and days", {2024, kMin, kMin}, {2024, kMax, kMax}, "年齢 0才1ヶ月", ""},
};

class AgeAndSchoolStage : public testing::TestWithParam<AgeCase> {};

TEST_P(AgeAndSchoolStage, FromBaseAndBirth) {
  const AgeCase& c = GetParam();
  EXPECT_EQ(text::SjisToUtf8(daterules::AgeText(c.base, c.birth)), c.age);
  EXPECT_EQ(text::SjisToUtf8(daterules::SchoolStageText(c.base, c.birth)), c.school);
}

INSTANTIATE_TEST_SUITE_P(Cases, AgeAndSchoolStage, testing::ValuesIn(kAgeCases), RowName{});

struct ZodiacCase {
  const char* name;
  std::int32_t year;
  const char* sign;
};
void PrintTo(const ZodiacCase& c, std::ostream* os) { *os << c.name; }

// Signs repeat every 12 years, so 1984 and 2020, 36 years apart, are both 子. Below zero, -8 and
// -20 are 子 too, and the row for -9 expects the same sign.
const ZodiacCase kZodiacCases[] = {
    {"1980 monkey", 1980, "申"},
    {"1981 rooster", 1981, "酉"},
    {"1984 rat", 1984, "子"},
    {"2000 dragon", 2000, "辰"},
    {"2020 rat", 2020, "子"},
    {"1983 boar", 1983, "亥"},
    {"year 0", 0, "申"},
    {"year -8", -8, "子"},
    {"year -9 negative remainder", -9, "子"},
    {"year -20", -20, "子"},
    {"year -4", -4, "辰"},
    {"lowest year", kMin, "子"},
    {"highest year wraps", kMax, "子"},
};

class Zodiac : public testing::TestWithParam<ZodiacCase> {};

TEST_P(Zodiac, OfBirthYear) {
  const std::string sign = daterules::ZodiacText(GetParam().year);
  // Measured before the conversion, because a kanji takes two bytes in Shift_JIS but three in
  // UTF-8.
  EXPECT_EQ(sign.size(), 2u);
  EXPECT_EQ(text::SjisToUtf8(sign), GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(Cases, Zodiac, testing::ValuesIn(kZodiacCases), RowName{});

}  // namespace
