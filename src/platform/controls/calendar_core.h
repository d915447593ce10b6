// The month grid's rules, without a window: the one date it holds, the 7 × 7
// table of texts it shows (a weekday header row above six rows of days), the
// element setters that keep the date valid, and the moves a user may make from
// the current cell. TCalendar paints and feeds input into this; tests drive it
// directly.
//
// Promises: the date is always a valid Gregorian date in years 1 to 9999; the
// current cell is always the cell of the current day (never a header or an
// empty cell); a failed set leaves the date exactly as it was.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "text/errors.h"

namespace platform {

// The error of a date the month grid cannot hold (a year outside 1…9999, a day
// its month lacks): text::messages::DateOutOfRange.
text::RangeError DateRangeError();

// A move of the current cell made from the keyboard or the wheel.
enum class CalendarMove {
  Left,
  Right,
  Up,
  Down,  // one cell, no wrap
  RowStart,
  RowEnd,  // Home / End: first / last column of the row
  PageUp,
  PageDown,  // five rows, stopping at the first / last day row
  FirstCell,
  LastCell,  // Ctrl+Home / Ctrl+End: first cell of row 1, last of row 6
  FirstRow,
  LastRow,  // Ctrl+Page Up / Ctrl+Page Down: row 1 / row 6, same column
};

class CalendarCore {
 public:
  static constexpr int kColumns = 7;
  static constexpr int kRows = 7;  // row 0 is the header

  // What a change touched, so a view knows what to refresh.
  enum class Change { Date, Header };

  // A date outside years 1 to 9999, or not a valid date, is brought into range
  // (year clamped, month clamped, day clamped to the month's length).
  explicit CalendarCore(std::chrono::year_month_day date);

  std::int32_t Year() const;
  std::int32_t Month() const;
  std::int32_t Day() const;
  std::chrono::year_month_day Date() const { return date_; }

  // Element setters. A value below 1, a month above 12, a day above the
  // current month's length or a value equal to the current one is ignored.
  // Otherwise the date is rebuilt from the three elements; when that date does
  // not exist (year above 9999, or a day the new month or year lacks) they raise
  // DateRangeError() and the date stays.
  void SetYear(std::int32_t value);
  void SetMonth(std::int32_t value);
  void SetDay(std::int32_t value);

  // First weekday of the week, shown in column 0: 0 = Sunday … 6 = Saturday.
  // Values outside 0 to 6 are ignored.
  int StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(int weekday);

  // Abbreviated weekday names, Sunday first, as Shift-JIS. An empty name falls
  // back to "Sun" … "Sat".
  void SetHeaderNames(std::array<std::string, 7> namesSundayFirst);
  // The header name of a weekday, 0 = Sunday.
  const std::string& WeekdayName(int weekday) const;

  // The text of a cell: row 0 the weekday names, rows 1 to 6 the day numbers in
  // plain decimal or empty. Cells outside the grid are empty.
  std::string CellText(int column, int row) const;
  // The day number shown in a cell, 0 for header, empty and outside cells.
  int DayAt(int column, int row) const;
  // The weekday shown in a header column, 0 = Sunday.
  int WeekdayOfColumn(int column) const;

  // Number of days of the current month (28 to 31).
  int DaysInMonth() const;
  // The day shown in cell (c, r) of rows 1 to 6 is c + Offset() + 7 × (r − 1).
  int Offset() const;

  // The cell of the current day.
  int CurrentColumn() const;
  int CurrentRow() const;

  // A user's pick of a cell: refused (false, nothing changes) for header,
  // empty and outside cells; otherwise the day of that cell becomes Day.
  bool MoveTo(int column, int row);
  // A move from the current cell; false when it leads off the grid or onto a
  // header or empty cell, and then nothing changes.
  bool Move(CalendarMove move);

  // Called after every change that alters what the grid shows (not for
  // ignored or failed sets).
  void SetChangeHook(std::function<void(Change)> hook) { hook_ = std::move(hook); }

 private:
  // Validates and stores a rebuilt date; raises the date error when it does
  // not exist.
  void Rebuild(std::int32_t year, std::int32_t month, std::int32_t day);
  void Notify(Change change) const;

  std::chrono::year_month_day date_;
  int startOfWeek_ = 0;
  std::array<std::string, 7> names_;
  std::function<void(Change)> hook_;
};

// Offset of the day cells for a month whose 1st falls on firstWeekday (0 =
// Sunday) in a grid whose week starts on startOfWeek: with weekdays numbered 1
// (Sunday) to 7, k = (weekday of the 1st − week start + 7) mod 7, and the
// offset is 2 − k, or −5 when k is 0. The 1st thus always lands in row 1.
int DayCellOffset(int firstWeekday, int startOfWeek);

}  // namespace platform
