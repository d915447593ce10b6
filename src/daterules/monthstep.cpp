/*
 * Finds the neighbouring month, wrapping 13 to 1 and 0 to 12, and the day that fits it: 31
 * stepping forward from January gives 28.
 */
#include "daterules/monthstep.h"

namespace daterules {

std::int32_t AdjustDayForMonth(std::int32_t month, std::int32_t delta, std::int32_t day) {
  std::int32_t target = WrapAdd(month, delta);
  if (target > 12) target = 1;
  if (target < 1) target = 12;
  if (day == 29 || day == 30) return target == 2 ? 28 : day;
  if (day == 31) {
    if (target == 2) return 28;
    if (target == 4 || target == 6 || target == 9 || target == 11) return 30;
    return 31;
  }
  return 0;
}

}  // namespace daterules
