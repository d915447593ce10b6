// Month stepping on a month grid that accepts only valid dates and changes its
// year, month and day one element at a time.
#pragma once

#include <cstdint>

#include "daterules/wrap.h"
#include "text/errors.h"
#include "text/messages.h"

namespace daterules {

// The day to set before moving from `month` by `delta` (+1 or −1), so that the
// day fits the target month: 29 or 30 become 28 for February; 31 becomes 28
// for February, 30 for April, June, September, November. Returns 0 (leave the
// day alone) for any other day. February always gives 28, also in leap years.
std::int32_t AdjustDayForMonth(std::int32_t month, std::int32_t delta, std::int32_t day);

// One month forward: the day first, then the year while the month is still
// December, then the month. `Grid` has Year()/Month()/Day() and the element
// setters SetYear/SetMonth/SetDay, which ignore 0 and equal values and may
// raise an error that ends the step where it happened.
template <class Grid>
void StepForward(Grid& grid) {
  grid.SetDay(AdjustDayForMonth(grid.Month(), 1, grid.Day()));
  if (grid.Month() == 12) {
    grid.SetYear(WrapAdd(grid.Year(), 1));
    grid.SetMonth(1);
  } else {
    grid.SetMonth(WrapAdd(grid.Month(), 1));
  }
}

// One month back, in the same order as StepForward. Back from January of
// year 1 is refused before anything is written, with the error the grid gives
// for the year 10000 going forward (platform::DateRangeError, made here from
// its message, since the date rules do not depend on the controls): the grid
// ignores the year 0, so the step would otherwise land in December of year 1,
// forward in time.
template <class Grid>
void StepBack(Grid& grid) {
  if (grid.Month() == 1 && grid.Year() <= 1) {
    throw text::RangeError(text::messages::DateOutOfRange());
  }
  grid.SetDay(AdjustDayForMonth(grid.Month(), -1, grid.Day()));
  if (grid.Month() == 1) {
    grid.SetYear(WrapSub(grid.Year(), 1));
    grid.SetMonth(12);
  } else {
    grid.SetMonth(WrapSub(grid.Month(), 1));
  }
}

}  // namespace daterules
