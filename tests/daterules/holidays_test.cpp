#include "daterules/holidays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/row_names.h"
#include "text/sjis.h"

namespace {

using namespace std::chrono;

year_month_day Ymd(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

std::string IsoDate(year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// The holiday's name as UTF-8, so that a failure shows it readably.
std::string Name(year_month_day date) { return text::SjisToUtf8(daterules::HolidayName(date)); }

// The data set's name for a day in the law's words. The data set writes the
// derived kinds as "休日" (for 国民の休日) and "<holiday> 振替休日", and the
// one-time holidays by their ceremonies or as "休日（祝日扱い）"; their laws
// name the days as below.
std::string LawName(const std::string& date, const std::string& dataSetName) {
  static const std::map<std::string, std::string> kOneTime = {
      {"1989-02-24", "昭和天皇の大喪の礼の行われる日"},        // data set: 大喪の礼
      {"1990-11-12", "即位礼正殿の儀の行われる日"},            // data set: 即位礼正殿の儀
      {"1993-06-09", "皇太子徳仁親王の結婚の儀の行われる日"},  // data set: 結婚の儀
      {"2019-05-01", "天皇の即位の日"},                        // data set: 休日（祝日扱い）
      {"2019-10-22", "即位礼正殿の儀の行われる日"},            // data set: 休日（祝日扱い）
      // The data set adds the name it had from 2020; in 2019 it was still
      // 体育の日.
      {"2019-10-14", "体育の日"},  // data set: 体育の日（スポーツの日）
  };
  if (const auto once = kOneTime.find(date); once != kOneTime.end()) return once->second;
  if (dataSetName == "休日") return "国民の休日";
  const std::string substitute = " 振替休日";
  if (dataSetName.size() > substitute.size() &&
      dataSetName.compare(dataSetName.size() - substitute.size(), substitute.size(), substitute) ==
          0) {
    return "振替休日";
  }
  return dataSetName;
}

// Every day of 1970 to 2050 against the published data set: each holiday on
// its date with its name, and no holiday on any other day.
TEST(Holidays, MatchEveryDayOfThePublishedDataSet1970To2050) {
  std::ifstream file(CALENDAR_HOLIDAY_FIXTURE);
  ASSERT_TRUE(file) << CALENDAR_HOLIDAY_FIXTURE;
  std::map<std::string, std::string> expected;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    const std::string date = line.substr(0, space);
    expected[date] = LawName(date, line.substr(space + 1));
  }
  ASSERT_EQ(expected.begin()->first, "1970-01-01");
  ASSERT_EQ(expected.rbegin()->first, "2050-11-23");

  int holidays = 0;
  std::vector<std::string> wrong;
  for (sys_days d{Ymd(1970, 1, 1)}; d <= sys_days{Ymd(2050, 12, 31)}; d += days{1}) {
    const std::string date = IsoDate(year_month_day{d});
    const auto it = expected.find(date);
    const std::string want = it == expected.end() ? "" : it->second;
    const std::string got = Name(year_month_day{d});
    if (!got.empty()) ++holidays;
    if (got != want) wrong.push_back(date + ": \"" + got + "\", data set \"" + want + "\"");
  }
  std::ostringstream shown;
  for (std::size_t i = 0; i < wrong.size() && i < 40; ++i) shown << wrong[i] << '\n';
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " days differ:\n" << shown.str();
  EXPECT_EQ(holidays, static_cast<int>(expected.size()));
}

struct HolidayCase {
  const char* name;
  int y;
  unsigned m, d;
  const char* holiday;  // UTF-8; "" for none
};
void PrintTo(const HolidayCase& c, std::ostream* os) { *os << c.name; }

// The first and the last year of each rule, as each amendment took effect.
const HolidayCase kHolidayCases[] = {
    // The law's first day and the days before and after the covered years.
    {"law's first day", 1948, 7, 20, ""},
    {"before the law kodomo", 1948, 5, 5, ""},
    {"first holiday shubun 1948", 1948, 9, 23, "秋分の日"},
    {"bunka 1948", 1948, 11, 3, "文化の日"},
    {"kinro kansha 1948", 1948, 11, 23, "勤労感謝の日"},
    {"first ganjitsu 1949", 1949, 1, 1, "元日"},
    {"last covered day", 2099, 12, 31, ""},
    {"tenno 2099 last year", 2099, 2, 23, "天皇誕生日"},
    {"ganjitsu 2100 not covered", 2100, 1, 1, ""},
    {"ganjitsu 1948 before the law", 1948, 1, 1, ""},
    // 成人の日: 1/15 to 1999, the second Monday from 2000.
    {"seijin 1949", 1949, 1, 15, "成人の日"},
    {"seijin last 15th 1999", 1999, 1, 15, "成人の日"},
    {"seijin 2000 not 15th", 2000, 1, 15, ""},
    {"seijin 2000 second Monday", 2000, 1, 10, "成人の日"},
    // 建国記念の日 from 1967.
    {"kenkoku 1966 none", 1966, 2, 11, ""},
    {"kenkoku 1967", 1967, 2, 11, "建国記念の日"},
    // 天皇誕生日 4/29 to 1988, 12/23 1989 to 2018, none in 2019, 2/23 from 2020.
    {"tenno 1949 April", 1949, 4, 29, "天皇誕生日"},
    {"tenno 1988 April", 1988, 4, 29, "天皇誕生日"},
    {"tenno 1989 December", 1989, 12, 23, "天皇誕生日"},
    {"tenno 2018 December Sunday", 2018, 12, 23, "天皇誕生日"},
    {"tenno 2018 substitute", 2018, 12, 24, "振替休日"},
    {"tenno 2019 December none", 2019, 12, 23, ""},
    {"tenno 2019 February none", 2019, 2, 23, ""},
    {"tenno 2020 February Sunday", 2020, 2, 23, "天皇誕生日"},
    {"tenno 2020 substitute", 2020, 2, 24, "振替休日"},
    {"tenno 2020 December none", 2020, 12, 23, ""},
    // みどりの日 4/29 1989 to 2006, 5/4 from 2007; 昭和の日 4/29 from 2007.
    {"midori 1989 April", 1989, 4, 29, "みどりの日"},
    {"midori 2006 April", 2006, 4, 29, "みどりの日"},
    {"kokumin 2006 May 4", 2006, 5, 4, "国民の休日"},
    {"showa 2007 Sunday", 2007, 4, 29, "昭和の日"},
    {"showa 2007 substitute", 2007, 4, 30, "振替休日"},
    {"midori 2007 May 4", 2007, 5, 4, "みどりの日"},
    // 海の日 7/20 1996 to 2002, the third Monday from 2003.
    {"umi 1995 none", 1995, 7, 20, ""},
    {"umi 1996", 1996, 7, 20, "海の日"},
    {"umi 2002", 2002, 7, 20, "海の日"},
    {"umi 2003 not 20th", 2003, 7, 20, ""},
    {"umi 2003 third Monday", 2003, 7, 21, "海の日"},
    // 山の日 from 2016.
    {"yama 2015 none", 2015, 8, 11, ""},
    {"yama 2016", 2016, 8, 11, "山の日"},
    // 敬老の日 9/15 1966 to 2002, the third Monday from 2003.
    {"keiro 1965 none", 1965, 9, 15, ""},
    {"keiro 1966", 1966, 9, 15, "敬老の日"},
    {"keiro 2002 Sunday", 2002, 9, 15, "敬老の日"},
    {"keiro 2002 substitute", 2002, 9, 16, "振替休日"},
    {"keiro 2004 not 15th", 2004, 9, 15, ""},
    {"keiro 2004 third Monday", 2004, 9, 20, "敬老の日"},
    // 体育の日 10/10 1966 to 1999, the second Monday 2000 to 2019; スポーツの日
    // from 2020.
    {"taiiku 1965 none", 1965, 10, 10, ""},
    {"taiiku 1966", 1966, 10, 10, "体育の日"},
    {"taiiku 1999 Sunday substitute", 1999, 10, 11, "振替休日"},
    {"taiiku 2000 not 10th", 2000, 10, 10, ""},
    {"taiiku 2000 second Monday", 2000, 10, 9, "体育の日"},
    {"taiiku 2019 last", 2019, 10, 14, "体育の日"},
    {"sports 2022", 2022, 10, 10, "スポーツの日"},
    // The moves for the Olympic Games of 2020 and 2021.
    {"umi 2020 moved", 2020, 7, 23, "海の日"},
    {"sports 2020 moved", 2020, 7, 24, "スポーツの日"},
    {"umi 2020 third Monday none", 2020, 7, 20, ""},
    {"sports 2020 October none", 2020, 10, 12, ""},
    {"yama 2020 moved", 2020, 8, 10, "山の日"},
    {"yama 2020 11th none", 2020, 8, 11, ""},
    {"umi 2021 moved", 2021, 7, 22, "海の日"},
    {"sports 2021 moved", 2021, 7, 23, "スポーツの日"},
    {"yama 2021 moved Sunday", 2021, 8, 8, "山の日"},
    {"yama 2021 substitute", 2021, 8, 9, "振替休日"},
    {"umi 2021 third Monday none", 2021, 7, 19, ""},
    {"sports 2021 October none", 2021, 10, 11, ""},
    {"umi 2022 third Monday", 2022, 7, 18, "海の日"},
    // 振替休日 from 1973-04-12: the Monday after a holiday on a Sunday; from
    // 2007 the first day after it that is not a holiday.
    {"kenkoku 1973 Sunday before the rule", 1973, 2, 12, ""},
    {"first substitute 1973", 1973, 4, 30, "振替休日"},
    {"substitute lost 1997 kodomo on Monday", 1997, 5, 6, ""},
    {"substitute after two holidays 2008", 2008, 5, 6, "振替休日"},
    {"substitute after two holidays 2009", 2009, 5, 6, "振替休日"},
    {"substitute after two holidays 2026", 2026, 5, 6, "振替休日"},
    // 国民の休日 from 1985-12-27.
    {"may 4 1985 before the rule", 1985, 5, 4, ""},
    {"may 4 1986 Sunday", 1986, 5, 4, ""},
    {"may 4 1987 substitute first", 1987, 5, 4, "振替休日"},
    {"first kokumin 1988", 1988, 5, 4, "国民の休日"},
    {"kokumin September 2009", 2009, 9, 22, "国民の休日"},
    {"kokumin September 2026", 2026, 9, 22, "国民の休日"},
    {"kokumin September 2032", 2032, 9, 21, "国民の休日"},
    {"kokumin September 2049", 2049, 9, 21, "国民の休日"},
    // The one-time holidays, and the days they put between two holidays.
    {"wedding 1959", 1959, 4, 10, "皇太子明仁親王の結婚の儀の行われる日"},
    {"funeral 1989", 1989, 2, 24, "昭和天皇の大喪の礼の行われる日"},
    {"enthronement ceremony 1990", 1990, 11, 12, "即位礼正殿の儀の行われる日"},
    {"wedding 1993", 1993, 6, 9, "皇太子徳仁親王の結婚の儀の行われる日"},
    {"enthronement 2019", 2019, 5, 1, "天皇の即位の日"},
    {"kokumin 2019 April 30", 2019, 4, 30, "国民の休日"},
    {"kokumin 2019 May 2", 2019, 5, 2, "国民の休日"},
    {"enthronement ceremony 2019", 2019, 10, 22, "即位礼正殿の儀の行われる日"},
    // The equinox days by the formula, also in years not yet announced.
    {"shunbun 2027", 2027, 3, 21, "春分の日"},
    {"shunbun 2092 on the 19th", 2092, 3, 19, "春分の日"},
    {"shubun 2099", 2099, 9, 23, "秋分の日"},
    {"invalid date", 2023, 2, 30, ""},
};

class HolidayRules : public testing::TestWithParam<HolidayCase> {};

TEST_P(HolidayRules, NameTheDay) {
  const HolidayCase& c = GetParam();
  EXPECT_EQ(Name(Ymd(c.y, c.m, c.d)), c.holiday);
}

INSTANTIATE_TEST_SUITE_P(Cases, HolidayRules, testing::ValuesIn(kHolidayCases), RowName{});

// The equinox days as observed in the years before the data set and in the
// last years announced.
TEST(Holidays, EquinoxDaysAsObserved) {
  struct Year {
    int y;
    unsigned vernal, autumnal;
  };
  const Year kObserved[] = {
      {1948, 21, 23}, {1949, 21, 23}, {1950, 21, 23}, {1951, 21, 24}, {1952, 21, 23},
      {1953, 21, 23}, {1954, 21, 23}, {1955, 21, 24}, {1956, 21, 23}, {1957, 21, 23},
      {1958, 21, 23}, {1959, 21, 24}, {1960, 20, 23}, {1961, 21, 23}, {1962, 21, 23},
      {1963, 21, 24}, {1964, 20, 23}, {1965, 21, 23}, {1966, 21, 23}, {1967, 21, 24},
      {1968, 20, 23}, {1969, 21, 23}, {2024, 20, 22}, {2025, 20, 23}, {2026, 20, 23},
  };
  for (const Year& row : kObserved) {
    EXPECT_EQ(daterules::VernalEquinoxDay(year{row.y}), row.vernal) << row.y;
    EXPECT_EQ(daterules::AutumnalEquinoxDay(year{row.y}), row.autumnal) << row.y;
  }
  EXPECT_EQ(daterules::VernalEquinoxDay(year{1899}), 0u);
  EXPECT_EQ(daterules::AutumnalEquinoxDay(year{2100}), 0u);
}

}  // namespace
