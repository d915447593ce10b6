// Age, zodiac sign and school stage from whole numbers as read from the
// fields; nothing here checks that they form real dates.
#pragma once

#include <cstdint>
#include <string>

#include "daterules/date_triple.h"

namespace daterules {

// Whole years and months from birth to base; the birthday counts on the day
// itself. Day numbers are compared as numbers only.
struct Age {
  std::int32_t years;
  std::int32_t months;
};
Age AgeBetween(DateTriple base, DateTriple birth);

// "年齢 <years>才<months>ヶ月", or "生まれていない" when years is negative.
std::string AgeText(DateTriple base, DateTriple birth);

// The earthly branch of the birth year: index (year + 8) rem 12 (truncating)
// into "子丑寅卯辰巳午未申酉戌亥"; a negative remainder gives "子". Two bytes.
std::string ZodiacText(std::int32_t birthYear);

// The school year group number: 0…6 before school, 7…12 elementary, 13…15
// junior high, 16…18 high school. The school year starts on 1 April and a
// child born on 1 April belongs to the group of those born before it.
std::int32_t SchoolYearNumber(DateTriple base, DateTriple birth);

// "乳幼児", "小学<n>年", "中学<n>年", "高校<n>年", or empty outside 0…18; empty
// too when the age is "生まれていない" (the birth comes after the base).
std::string SchoolStageText(DateTriple base, DateTriple birth);

}  // namespace daterules
