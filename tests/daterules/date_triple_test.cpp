/*
 * Checks the conversion between std::chrono dates and plain number triples in both directions.
 * Valid dates must survive the round trip, while numbers that name no date must come back as an
 * empty optional.
 */
#include "daterules/date_triple.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <vector>

namespace {
using namespace std::chrono;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A calendar date's numbers, and back to the same date.
TEST(DateTriple, ADateGivesItsNumbersAndTheyGiveItBack) {
  // The years -32767 and 32767 are the ends of the range std::chrono::year supports.
  const std::vector<year_month_day> dates = {
      year{2024} / May / 15,      year{2024} / February / 29, year{1} / January / 1,
      year{9999} / December / 31, year{-32767} / January / 1, year{32767} / December / 31};
  for (const year_month_day date : dates) {
    const daterules::DateTriple numbers = daterules::ToDateTriple(date);
    EXPECT_EQ(numbers.year, static_cast<int>(date.year()));
    // A chrono month converts to unsigned, so the second cast makes both sides signed for the
    // comparison.
    EXPECT_EQ(numbers.month, static_cast<std::int32_t>(static_cast<unsigned>(date.month())));
    EXPECT_EQ(numbers.day, static_cast<std::int32_t>(static_cast<unsigned>(date.day())));
    // An empty optional is unequal to any date, so this also fails if the conversion refuses the
    // numbers.
    EXPECT_EQ(daterules::ToYearMonthDay(numbers), date);
  }
  const daterules::DateTriple may15 = daterules::ToDateTriple(year{2024} / May / 15);
  EXPECT_EQ(may15.year, 2024);
  EXPECT_EQ(may15.month, 5);
  EXPECT_EQ(may15.day, 15);
}

// Numbers the fields may hold that name no date give nothing, also where
// std::chrono would keep only some of their bits.
TEST(DateTriple, NumbersThatNameNoDateGiveNothing) {
  struct Row {
    const char* name;
    daterules::DateTriple numbers;
  };
  // Ranges have to be checked before the chrono types are built: 257 is 256 + 1, so a month cut to
  // eight bits would pass as January, and 65537 cut to sixteen bits as year 1.
  const Row rows[] = {
      {"30 February", {2024, 2, 30}},
      {"29 February of a common year", {2023, 2, 29}},
      {"31 April", {2024, 4, 31}},
      {"month 0", {2024, 0, 1}},
      {"month 13", {2024, 13, 1}},
      {"month 257, 1 in eight bits", {2024, 257, 1}},
      {"day 0", {2024, 1, 0}},
      {"day 32", {2024, 1, 32}},
      {"day 257", {2024, 1, 257}},
      {"negative month", {2024, -1, 1}},
      {"negative day", {2024, 1, -1}},
      {"year 32768", {32768, 1, 1}},
      {"year -32768", {-32768, 1, 1}},
      {"year 65537, 1 in sixteen bits", {65537, 1, 1}},
      {"lowest numbers", {kMin, kMin, kMin}},
      {"highest numbers", {kMax, kMax, kMax}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(daterules::ToYearMonthDay(row.numbers), std::nullopt) << row.name;
}

}  // namespace
