/*
 * Derives a day's marks from one holiday lookup and its weekday, then words them; an empty holiday
 * name means no holiday throughout.
 */
#include "daterules/daymarks.h"

#include "daterules/holidays.h"
#include "text/sjis.h"

namespace daterules {
using namespace text::literals;

DayKind WeekdayKind(std::chrono::weekday weekday) {
  if (weekday == std::chrono::Sunday) return DayKind::Sunday;
  if (weekday == std::chrono::Saturday) return DayKind::Saturday;
  return DayKind::Weekday;
}

DayMarks MarksOfDay(std::chrono::year_month_day date, std::chrono::year_month_day today) {
  DayMarks marks;
  marks.holiday = HolidayName(date);
  // The weekday goes through sys_days, which would count 31 April as 1 May, so the date must be
  // valid.
  marks.kind = marks.holiday.empty()
                   ? WeekdayKind(std::chrono::weekday{std::chrono::sys_days{date}})
                   : DayKind::Holiday;
  marks.today = date == today;
  return marks;
}

std::string DayMarksText(const DayMarks& marks) {
  // Without today, an empty name already gives the empty text for an unmarked day.
  if (!marks.today) return std::string(marks.holiday);
  std::string text = "今日"_sj;
  if (!marks.holiday.empty()) {
    text += "、"_sj;
    text += marks.holiday;
  }
  return text;
}

}  // namespace daterules
