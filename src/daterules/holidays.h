// Japanese national holidays: the days the law on national holidays
// (国民の祝日に関する法律) and the laws for single days make holidays, with
// the names they give them.
//
// The rules are those in force on each day from the law's first day,
// 1948-07-20, through 2099-12-31, the last year of the equinox formula. Outside
// those days no day is a holiday: before the law there was none of these, and
// after 2099 the equinox days are not known.
#pragma once

#include <chrono>
#include <string_view>

namespace daterules {

// The first and the last day the holiday rules cover.
inline constexpr std::chrono::year_month_day kFirstHolidayRuleDay{
    std::chrono::year{1948}, std::chrono::July, std::chrono::day{20}};
inline constexpr std::chrono::year_month_day kLastHolidayRuleDay{
    std::chrono::year{2099}, std::chrono::December, std::chrono::day{31}};

// The day of March of the vernal equinox (春分日) in Japan for years 1900 to
// 2099, by the formula the National Astronomical Observatory's dates follow:
// 20 or 21, but 22 in 1903, 1907 … 1923 (every fourth year) and 19 in 2092
// and 2096. Other years return 0. The observatory announces each year's
// equinox days in the February before, so the days of every year after the
// last one announced are a forecast, which a rare year may miss.
unsigned VernalEquinoxDay(std::chrono::year year);
// The day of September of the autumnal equinox (秋分日), as above: 22, 23 or
// 24.
unsigned AutumnalEquinoxDay(std::chrono::year year);

// The name of the national holiday (国民の祝日) the law gives a day, or of a
// one-time holiday set by a law of its own, as Shift-JIS; empty on every other
// day, also on the days that are holidays only through the rules below.
std::string_view NationalHolidayName(std::chrono::year_month_day date);

// The name of the holiday on a day, as Shift-JIS: a national or one-time
// holiday's own name, "振替休日" for the day a holiday on a Sunday moves to,
// "国民の休日" for a day between two national holidays; empty on every other
// day and on every day outside kFirstHolidayRuleDay … kLastHolidayRuleDay.
std::string_view HolidayName(std::chrono::year_month_day date);

}  // namespace daterules
