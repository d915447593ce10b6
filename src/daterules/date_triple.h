// A date as the fields hold it: three whole numbers, and the one conversion
// between them and a calendar date.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace daterules {

// A date as three signed 32-bit numbers, any values: what the year, month and
// day fields give, which need not form a real date.
struct DateTriple {
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
};

// The numbers of a calendar date (the date must be ok()).
constexpr DateTriple ToDateTriple(std::chrono::year_month_day date) {
  return {static_cast<std::int32_t>(static_cast<int>(date.year())),
          static_cast<std::int32_t>(static_cast<unsigned>(date.month())),
          static_cast<std::int32_t>(static_cast<unsigned>(date.day()))};
}

// The calendar date the numbers name; nothing when they name none (a month
// outside 1…12, a day its month lacks, a year outside std::chrono's
// −32767…32767).
constexpr std::optional<std::chrono::year_month_day> ToYearMonthDay(DateTriple date) {
  if (date.year < static_cast<int>(std::chrono::year::min()) ||
      date.year > static_cast<int>(std::chrono::year::max()) || date.month < 1 || date.month > 12 ||
      date.day < 1 || date.day > 31) {
    return std::nullopt;
  }
  const std::chrono::year_month_day ymd{std::chrono::year{date.year},
                                        std::chrono::month{static_cast<unsigned>(date.month)},
                                        std::chrono::day{static_cast<unsigned>(date.day)}};
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

}  // namespace daterules
