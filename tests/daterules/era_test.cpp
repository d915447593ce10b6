#include "daterules/era.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/row_names.h"
#include "text/sjis.h"

namespace {

struct EraCase {
  const char* name;
  int index;
  std::int32_t offset;  // EraOffset afterwards, starting from 77
  daterules::EraLimits limits;
};
void PrintTo(const EraCase& c, std::ostream* os) { *os << c.name; }

const EraCase kEraCases[] = {
    {"seireki", 0, 0, {1, 2500, 1980}},      {"reiwa", 1, 2018, {1, 99, 1}},
    {"heisei", 2, 1988, {1, 50, 7}},         {"showa", 3, 1925, {1, 64, 50}},
    {"taisho", 4, 1911, {1, 15, 10}},        {"meiji", 5, 1867, {1, 45, 40}},
    {"no item selected", -1, 77, {0, 0, 0}}, {"past the last item", 6, 77, {0, 0, 0}},
};

class EraChoice : public testing::TestWithParam<EraCase> {};

TEST_P(EraChoice, SetsOffsetAndGivesLimits) {
  const EraCase& c = GetParam();
  std::int32_t offset = 77;
  const daterules::EraLimits limits = daterules::ChooseEra(c.index, offset);
  EXPECT_EQ(offset, c.offset);
  EXPECT_EQ(limits.lowest, c.limits.lowest);
  EXPECT_EQ(limits.highest, c.limits.highest);
  EXPECT_EQ(limits.defaultYear, c.limits.defaultYear);
}

INSTANTIATE_TEST_SUITE_P(Cases, EraChoice, testing::ValuesIn(kEraCases), RowName{});

TEST(WesternBirthYear, AddsTheOffsetWithoutRangeCheck) {
  EXPECT_EQ(daterules::WesternBirthYear(7, 1988), 1995);
  EXPECT_EQ(daterules::WesternBirthYear(1, 2018), 2019);   // 令和 1
  EXPECT_EQ(daterules::WesternBirthYear(31, 1988), 2019);  // 平成 31, the same year
  EXPECT_EQ(daterules::WesternBirthYear(99, 1988), 2087);  // beyond the era, as typed
  EXPECT_EQ(daterules::WesternBirthYear(64, 1925), 1989);
  EXPECT_EQ(daterules::WesternBirthYear(1, 1988), 1989);
  EXPECT_EQ(daterules::WesternBirthYear(-3, 0), -3);
  // The field can hold any 32-bit value: the sum wraps.
  EXPECT_EQ(daterules::WesternBirthYear(std::numeric_limits<std::int32_t>::max(), 1988),
            std::numeric_limits<std::int32_t>::min() + 1987);
}

TEST(WesternYearText, ShowsThePlainDecimalYear) {
  EXPECT_EQ(text::SjisToUtf8(daterules::WesternYearText(1980)), "西暦 1980 年");
  EXPECT_EQ(text::SjisToUtf8(daterules::WesternYearText(-12)), "西暦 -12 年");
  EXPECT_EQ(text::SjisToUtf8(daterules::WesternYearText(0)), "西暦 0 年");
}

}  // namespace
