#include "daterules/era.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/row_names.h"
#include "text/sjis.h"

namespace {

// The era choice's index of the era with this label: its row in the table.
int EraIndex(const std::string& label) {
  const std::vector<std::string>& labels = daterules::EraLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (text::SjisToUtf8(labels[i]) == label) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no era " << label;
  return -1;
}

// The rows top to bottom, as the era choice lists them: the Western calendar,
// then the eras from the newest back.
TEST(EraTable, LabelsAreTheChoicesItemsInOrder) {
  std::vector<std::string> labels;
  for (const std::string& label : daterules::EraLabels()) labels.push_back(text::SjisToUtf8(label));
  EXPECT_EQ(labels, (std::vector<std::string>{"西暦", "令和", "平成", "昭和", "大正", "明治"}));
  EXPECT_EQ(labels.size(), std::size_t(daterules::kEraCount));
}

struct EraCase {
  const char* name;
  const char* era;      // its label
  std::int32_t offset;  // EraOffset afterwards, starting from 77
  daterules::EraLimits limits;
};
void PrintTo(const EraCase& c, std::ostream* os) { *os << c.name; }

const EraCase kEraCases[] = {
    {"seireki", "西暦", 0, {1, 2500, 1980}}, {"reiwa", "令和", 2018, {1, 99, 1}},
    {"heisei", "平成", 1988, {1, 50, 7}},    {"showa", "昭和", 1925, {1, 64, 50}},
    {"taisho", "大正", 1911, {1, 15, 10}},   {"meiji", "明治", 1867, {1, 45, 40}},
};

class EraChoice : public testing::TestWithParam<EraCase> {};

TEST_P(EraChoice, SetsOffsetAndGivesLimits) {
  const EraCase& c = GetParam();
  std::int32_t offset = 77;
  const daterules::EraLimits limits = daterules::ChooseEra(EraIndex(c.era), offset);
  EXPECT_EQ(offset, c.offset);
  EXPECT_EQ(limits.lowest, c.limits.lowest);
  EXPECT_EQ(limits.highest, c.limits.highest);
  EXPECT_EQ(limits.defaultYear, c.limits.defaultYear);
}

INSTANTIATE_TEST_SUITE_P(Cases, EraChoice, testing::ValuesIn(kEraCases), RowName{});

// No item selected (-1), or an index past the last row: no era is chosen.
TEST(EraChoice, AnIndexOfNoRowKeepsTheOffsetAndGivesNoLimits) {
  for (const int index : {-1, daterules::kEraCount, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max()}) {
    std::int32_t offset = 77;
    const daterules::EraLimits limits = daterules::ChooseEra(index, offset);
    EXPECT_EQ(offset, 77) << index;
    EXPECT_EQ(limits.lowest, 0) << index;
    EXPECT_EQ(limits.highest, 0) << index;
    EXPECT_EQ(limits.defaultYear, 0) << index;
  }
}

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
