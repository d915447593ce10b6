/*
 * Holds one valid date and derives the whole month table from it, storing no cell texts. The three
 * element setters pass through Rebuild, which checks the new date, stores it and then calls the
 * change hook. Offset ties day numbers to cells: DayAt applies it in one direction, CurrentColumn
 * and CurrentRow in the other. User moves become a target cell, which MoveTo turns into a day for
 * SetDay.
 */
#include "platform/controls/calendar_core.h"

#include <algorithm>

#include "text/integer.h"
#include "text/messages.h"
#include "text/sjis.h"

namespace platform {
namespace {

using namespace std::chrono;
using namespace text::literals;

constexpr std::int32_t kFirstYear = 1;
constexpr std::int32_t kLastYear = 9999;

const std::array<std::string, 7>& FallbackNames() {
  static const std::array<std::string, 7> names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return names;
}

// Length of a month of a year in 1 to 9999.
int MonthLength(std::int32_t y, std::int32_t m) {
  const year_month_day_last last{year{y} / month{static_cast<unsigned>(m)} / std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool InsideGrid(int column, int row) {
  return column >= 0 && column < CalendarCore::kColumns && row >= 0 && row < CalendarCore::kRows;
}

}  // namespace

text::RangeError DateRangeError() { return text::RangeError(text::messages::DateOutOfRange()); }

// With the week starting on Sunday and the 1st on a Wednesday (3), k is 4 and the offset -2, so
// column 3 of row 1 shows 3 - 2 = 1. With the 1st on a Saturday, k is 0 and stands for the seventh
// column: -5 puts the 1st in column 6, where 2 - k would start that row at day 2.
int DayCellOffset(int firstWeekday, int startOfWeek) {
  // Both in 0..6, so the sum stays small.
  const int k = ((firstWeekday + 1) - startOfWeek + 7) % 7;
  return k == 0 ? -5 : 2 - k;
}

CalendarCore::CalendarCore(year_month_day date) : names_(FallbackNames()) {
  const std::int32_t y = std::clamp(static_cast<int>(date.year()), kFirstYear, kLastYear);
  const std::int32_t m = std::clamp(static_cast<int>(static_cast<unsigned>(date.month())), 1, 12);
  // Clamped last, since the limit depends on the year and month already brought into range: 31
  // February 2023 becomes the 28th.
  const std::int32_t d =
      std::clamp(static_cast<int>(static_cast<unsigned>(date.day())), 1, MonthLength(y, m));
  date_ = year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)};
}

std::int32_t CalendarCore::Year() const { return static_cast<int>(date_.year()); }
std::int32_t CalendarCore::Month() const {
  return static_cast<std::int32_t>(static_cast<unsigned>(date_.month()));
}
std::int32_t CalendarCore::Day() const {
  return static_cast<std::int32_t>(static_cast<unsigned>(date_.day()));
}

// Only values below 1 are dropped here; 10000 goes on to Rebuild and raises. So does 2023 when the
// date is 29 February 2024.
void CalendarCore::SetYear(std::int32_t value) {
  if (value < 1 || value == Year()) return;
  Rebuild(value, Month(), Day());
}

// The day is carried over unchanged, not shortened: setting month 2 on 31 January raises and
// leaves 31 January.
void CalendarCore::SetMonth(std::int32_t value) {
  if (value < 1 || value > 12 || value == Month()) return;
  Rebuild(Year(), value, Day());
}

void CalendarCore::SetDay(std::int32_t value) {
  if (value < 1 || value > DaysInMonth() || value == Day()) return;
  Rebuild(Year(), Month(), value);
}

void CalendarCore::Rebuild(std::int32_t y, std::int32_t m, std::int32_t d) {
  // Callers pass elements of at least 1, a month of at most 12 and a day of at
  // most 31; only the year can still be out of range, and it is checked before
  // it reaches std::chrono::year (which holds 16 bits).
  if (y < kFirstYear || y > kLastYear || d > MonthLength(y, m)) {
    throw DateRangeError();
  }
  // Stored only after the check, so a failed set changes nothing, and before Notify, so the hook
  // already reads the new date.
  date_ = year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)};
  Notify(Change::Date);
}

void CalendarCore::SetStartOfWeek(int weekday) {
  if (weekday < 0 || weekday > 6 || weekday == startOfWeek_) return;
  startOfWeek_ = weekday;
  // Reported as Date although the date is the same, because the day cells shift along with the
  // header.
  Notify(Change::Date);
}

void CalendarCore::SetHeaderNames(std::array<std::string, 7> namesSundayFirst) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // Each empty name is replaced on its own, so a partly filled array keeps its other names.
    names_[i] = namesSundayFirst[i].empty() ? FallbackNames()[i] : std::move(namesSundayFirst[i]);
  }
  Notify(Change::Header);
}

const std::string& CalendarCore::WeekdayName(int weekday) const {
  // The double remainder brings negative numbers into 0 to 6 too: -1 gives 6, Saturday.
  return names_[static_cast<std::size_t>(((weekday % 7) + 7) % 7)];
}

int CalendarCore::WeekdayOfColumn(int column) const { return (column + startOfWeek_) % 7; }

std::string CalendarCore::CellText(int column, int row) const {
  if (!InsideGrid(column, row)) return {};
  if (row == 0) return WeekdayName(WeekdayOfColumn(column));
  const int n = DayAt(column, row);
  return n == 0 ? std::string() : text::IntToStr(n);
}

int CalendarCore::DayAt(int column, int row) const {
  if (!InsideGrid(column, row) || row == 0) return 0;
  // Cells before the 1st give 0 or less and cells after the month's end give too large a number;
  // both count as empty.
  const int n = column + Offset() + 7 * (row - 1);
  return n >= 1 && n <= DaysInMonth() ? n : 0;
}

int CalendarCore::DaysInMonth() const { return MonthLength(Year(), Month()); }

int CalendarCore::Offset() const {
  const weekday first{sys_days{date_.year() / date_.month() / 1}};
  return DayCellOffset(static_cast<int>(first.c_encoding()), startOfWeek_);
}

// The offset is at most 1 and the day at least 1, so the difference is never negative and the
// remainder is a valid column. Day 15 with offset -2 gives 17: column 3, row 3.
int CalendarCore::CurrentColumn() const { return (Day() - Offset()) % 7; }
int CalendarCore::CurrentRow() const { return (Day() - Offset()) / 7 + 1; }

// Picking the current day returns true, but SetDay ignores the equal value and the hook is not
// called.
bool CalendarCore::MoveTo(int column, int row) {
  const int n = DayAt(column, row);
  if (n == 0) return false;
  SetDay(n);  // a day of this month: never raises
  return true;
}

// Targets may lie off the grid or on an empty cell; MoveTo refuses them, and no nearer day is
// tried. From day 15 with offset -2, PageDown aims at row 6, column 3, which would be day 36, so
// it returns false.
bool CalendarCore::Move(CalendarMove move) {
  const int c = CurrentColumn();
  const int r = CurrentRow();
  constexpr int kFirstRow = 1;
  constexpr int kLastRow = kRows - 1;
  constexpr int kLastColumn = kColumns - 1;
  switch (move) {
    case CalendarMove::Left: return MoveTo(c - 1, r);
    case CalendarMove::Right: return MoveTo(c + 1, r);
    case CalendarMove::Up: return MoveTo(c, r - 1);
    case CalendarMove::Down: return MoveTo(c, r + 1);
    case CalendarMove::RowStart: return MoveTo(0, r);
    case CalendarMove::RowEnd: return MoveTo(kLastColumn, r);
    case CalendarMove::PageUp: return MoveTo(c, std::max(kFirstRow, r - 5));
    case CalendarMove::PageDown: return MoveTo(c, std::min(kLastRow, r + 5));
    case CalendarMove::FirstCell: return MoveTo(0, kFirstRow);
    case CalendarMove::LastCell: return MoveTo(kLastColumn, kLastRow);
    case CalendarMove::FirstRow: return MoveTo(c, kFirstRow);
    case CalendarMove::LastRow: return MoveTo(c, kLastRow);
  }
  return false;
}

void CalendarCore::Notify(Change change) const {
  // Calling an empty std::function would throw, and a core without a view has no hook.
  if (hook_) hook_(change);
}

}  // namespace platform
