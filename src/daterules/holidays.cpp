#include "daterules/holidays.h"

#include <string>

#include "text/sjis.h"

namespace daterules {
namespace {

using namespace std::chrono;
using namespace text::literals;

constexpr year_month_day Ymd(int y, unsigned m, unsigned d) {
  return year_month_day{year{y}, month{m}, day{d}};
}

// The law in force from 1973-04-12 gives the Monday after a holiday on a
// Sunday; the amendment in force from 2007-01-01 the first day after it that
// is not a national holiday.
constexpr year_month_day kSubstituteFrom = Ymd(1973, 4, 12);
constexpr year_month_day kSubstituteToNextFreeDayFrom = Ymd(2007, 1, 1);
// The day between two national holidays, in force from 1985-12-27; up to
// 2006 never a Sunday, a condition the same amendment dropped.
constexpr year_month_day kBetweenHolidaysFrom = Ymd(1985, 12, 27);
constexpr year_month_day kBetweenHolidaysAlsoOnSundayFrom = Ymd(2007, 1, 1);

bool InRules(year_month_day date) {
  return date >= kFirstHolidayRuleDay && date <= kLastHolidayRuleDay;
}

// The day of the month of the n-th Monday (n ≥ 1) of a month.
unsigned NthMonday(year y, month m, unsigned n) {
  return static_cast<unsigned>(year_month_day{y / m / Monday[n]}.day());
}

// The equinox formula: the whole day of `base` + 0.242194 × (year − 1980)
// less the leap days since 1980 (counted from 1983 before 1980, truncated
// towards zero as the formula is written).
unsigned EquinoxDay(int y, double base1900, double base1980) {
  const int since = y - 1980;
  const int leapDays = y < 1980 ? (y - 1983) / 4 : since / 4;
  const double base = y < 1980 ? base1900 : base1980;
  return static_cast<unsigned>(base + 0.242194 * since - leapDays);
}

// The one-time holidays, each made by a law of its own, each named as its law
// names the day, word for word: "X の行われる日" (the day X is held) for
// the ceremonies, and "天皇の即位の日" for 2019-05-01. Only that form fits
// all six (2019-05-01's law names a day, no ceremony), and like the law's
// own holidays (元日, 成人の日 …) each name is then the name of a day.
const std::string& OneTimeHoliday(year_month_day date) {
  static const std::string none;
  if (date == Ymd(1959, 4, 10)) return "皇太子明仁親王の結婚の儀の行われる日"_sj;
  if (date == Ymd(1989, 2, 24)) return "昭和天皇の大喪の礼の行われる日"_sj;
  if (date == Ymd(1990, 11, 12)) return "即位礼正殿の儀の行われる日"_sj;
  if (date == Ymd(1993, 6, 9)) return "皇太子徳仁親王の結婚の儀の行われる日"_sj;
  if (date == Ymd(2019, 5, 1)) return "天皇の即位の日"_sj;
  if (date == Ymd(2019, 10, 22)) return "即位礼正殿の儀の行われる日"_sj;
  return none;
}

// The holidays of January to June, each from the year it was first kept.
std::string_view FirstHalf(int y, unsigned m, unsigned d) {
  switch (m) {
    case 1:
      if (d == 1) return "元日"_sj;
      // 1/15; the second Monday from 2000.
      if (d == (y < 2000 ? 15 : NthMonday(year{y}, January, 2))) return "成人の日"_sj;
      return {};
    case 2:
      if (d == 11 && y >= 1967) return "建国記念の日"_sj;
      if (d == 23 && y >= 2020) return "天皇誕生日"_sj;
      return {};
    case 3:
      if (d == VernalEquinoxDay(year{y})) return "春分の日"_sj;
      return {};
    case 4:
      if (d != 29) return {};
      if (y < 1989) return "天皇誕生日"_sj;
      return y < 2007 ? "みどりの日"_sj : "昭和の日"_sj;
    case 5:
      if (d == 3) return "憲法記念日"_sj;
      if (d == 4 && y >= 2007) return "みどりの日"_sj;
      if (d == 5) return "こどもの日"_sj;
      return {};
    default: return {};
  }
}

// The holidays of July to December. In 2020 and 2021 海の日, スポーツの日 and
// 山の日 were moved to the days around the Olympic Games' opening and
// closing, by the law for those Games.
std::string_view SecondHalf(int y, unsigned m, unsigned d) {
  switch (m) {
    case 7:
      if (y == 2020)
        return d == 23 ? "海の日"_sj : d == 24 ? "スポーツの日"_sj : std::string_view();
      if (y == 2021)
        return d == 22 ? "海の日"_sj : d == 23 ? "スポーツの日"_sj : std::string_view();
      // 7/20 from 1996; the third Monday from 2003.
      if (y >= 1996 && d == (y < 2003 ? 20 : NthMonday(year{y}, July, 3))) return "海の日"_sj;
      return {};
    case 8:
      if (d == (y == 2020 ? 10 : y == 2021 ? 8 : 11) && y >= 2016) return "山の日"_sj;
      return {};
    case 9:
      // 9/15 from 1966; the third Monday from 2003.
      if (y >= 1966 && d == (y < 2003 ? 15 : NthMonday(year{y}, September, 3))) {
        return "敬老の日"_sj;
      }
      if (d == AutumnalEquinoxDay(year{y})) return "秋分の日"_sj;
      return {};
    case 10:
      // 10/10 from 1966; the second Monday from 2000; renamed from 2020 and
      // moved to July in 2020 and 2021.
      if (y < 1966 || y == 2020 || y == 2021) return {};
      if (d != (y < 2000 ? 10 : NthMonday(year{y}, October, 2))) return {};
      return y < 2020 ? "体育の日"_sj : "スポーツの日"_sj;
    case 11:
      if (d == 3) return "文化の日"_sj;
      if (d == 23) return "勤労感謝の日"_sj;
      return {};
    case 12:
      if (d == 23 && y >= 1989 && y <= 2018) return "天皇誕生日"_sj;
      return {};
    default: return {};
  }
}

bool IsNationalHoliday(year_month_day date) { return !NationalHolidayName(date).empty(); }

bool IsSunday(sys_days day) { return weekday{day} == Sunday; }

// A day that is no national holiday itself, after a national holiday on a
// Sunday: the next day up to 2006; from 2007 the first day after the run of
// national holidays that Sunday begins or lies in.
bool IsSubstituteHoliday(year_month_day date) {
  if (date < kSubstituteFrom) return false;
  const sys_days day{date};
  if (date < kSubstituteToNextFreeDayFrom) {
    return IsSunday(day - days{1}) && IsNationalHoliday(year_month_day{day - days{1}});
  }
  // Back over the national holidays just before the day, to a Sunday among
  // them. A year has fewer than twenty, so the walk is short.
  for (sys_days before = day - days{1}; IsNationalHoliday(year_month_day{before});
       before -= days{1}) {
    if (IsSunday(before)) return true;
  }
  return false;
}

// A day that is no national holiday, between two national holidays. Up to
// 2006 the law also left out Sundays and substitute holidays (HolidayName
// gives 振替休日 first); from 2007 it leaves out only the national holidays.
bool IsBetweenHolidays(year_month_day date) {
  if (date < kBetweenHolidaysFrom || IsNationalHoliday(date)) return false;
  const sys_days day{date};
  if (date < kBetweenHolidaysAlsoOnSundayFrom && IsSunday(day)) return false;
  return IsNationalHoliday(year_month_day{day - days{1}}) &&
         IsNationalHoliday(year_month_day{day + days{1}});
}

}  // namespace

unsigned VernalEquinoxDay(year y) {
  const int value = static_cast<int>(y);
  if (value < 1900 || value > 2099) return 0;
  return EquinoxDay(value, 20.8357, 20.8431);
}

unsigned AutumnalEquinoxDay(year y) {
  const int value = static_cast<int>(y);
  if (value < 1900 || value > 2099) return 0;
  return EquinoxDay(value, 23.2588, 23.2488);
}

std::string_view NationalHolidayName(year_month_day date) {
  if (!date.ok() || !InRules(date)) return {};
  if (const std::string& once = OneTimeHoliday(date); !once.empty()) return once;
  const int y = static_cast<int>(date.year());
  const auto m = static_cast<unsigned>(date.month());
  const auto d = static_cast<unsigned>(date.day());
  return m <= 6 ? FirstHalf(y, m, d) : SecondHalf(y, m, d);
}

std::string_view HolidayName(year_month_day date) {
  if (!date.ok() || !InRules(date)) return {};
  if (const std::string_view name = NationalHolidayName(date); !name.empty()) return name;
  if (IsSubstituteHoliday(date)) return "振替休日"_sj;
  if (IsBetweenHolidays(date)) return "国民の休日"_sj;
  return {};
}

}  // namespace daterules
