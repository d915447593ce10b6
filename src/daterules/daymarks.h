// What a day is marked as on the month grid, in one rule: its kind (the
// colour a Japanese calendar prints it in), the name of its holiday, and
// whether it is today. The grid shows these marks and knows nothing of them;
// a mark added later is a field here, its text in DayMarksText and one
// priority in the grid's painting.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace daterules {

// The kind of a day, as Japanese calendars print it: a holiday (red), a
// Sunday (red), a Saturday (blue) or any other day.
enum class DayKind { Weekday, Saturday, Sunday, Holiday };

struct DayMarks {
  DayKind kind = DayKind::Weekday;
  std::string_view holiday;  // Shift-JIS (HolidayName), empty on other days
  bool today = false;
};

// The kind of a day by its weekday alone: Sunday, Saturday or Weekday.
DayKind WeekdayKind(std::chrono::weekday weekday);

// The marks of a valid date when `today` is today's local date: a holiday is
// of kind Holiday whatever its weekday, every other day of its weekday's kind.
DayMarks MarksOfDay(std::chrono::year_month_day date, std::chrono::year_month_day today);

// What the marks say in words, as Shift-JIS, for a tooltip or a screen
// reader: "今日" on today, then the holiday's name, after "、" when both
// ("今日、こどもの日"); empty for a day with neither.
std::string DayMarksText(const DayMarks& marks);

}  // namespace daterules
