// The era table and the birth-year conversion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace daterules {

// The birth-year field's limits and default year for an era.
struct EraLimits {
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
  std::int32_t defaultYear = 0;
};

// The rows of the era table, which are the items of the era choice: a row's
// index is its item's index (ItemIndex), top to bottom.
inline constexpr int kEraCount = 6;

// The labels of the rows in their order, Shift-JIS: the era choice's items,
// built from this list.
const std::vector<std::string>& EraLabels();

// Era choice: for the index of a row (0 to kEraCount − 1) sets eraOffset to
// the Western year of the era's year 0 and returns its limits and default
// year. Any other index (no item selected) leaves eraOffset as it is and
// returns 0, 0, 0.
EraLimits ChooseEra(int index, std::int32_t& eraOffset);

// Western year = era year + offset, wrapping as 32-bit two's complement (the
// field may hold any 32-bit value before an era has been picked).
std::int32_t WesternBirthYear(std::int32_t eraYear, std::int32_t eraOffset);

// "西暦 " + year in plain decimal + " 年".
std::string WesternYearText(std::int32_t year);

}  // namespace daterules
