#include "daterules/datetext.h"

#include "text/integer.h"
#include "text/sjis.h"

namespace daterules {
using namespace text::literals;

std::string MonthCaptionText(std::int32_t year, std::int32_t month) {
  return text::IntToStr(year) + "年"_sj + text::IntToStr(month) + "月"_sj;
}

std::string FullDateText(std::string_view caption, std::int32_t day, std::string_view weekday) {
  std::string out(caption);
  out += text::IntToStr(day);
  out += "日("_sj;
  out += weekday;
  out += ')';
  return out;
}

std::string LongestFullDateText(std::span<const std::string> weekdays) {
  std::string_view longest;
  for (const std::string& weekday : weekdays) {
    if (weekday.size() > longest.size()) longest = weekday;
  }
  // The grid's years end at 9999; a month and a day have two digits at most.
  return FullDateText(MonthCaptionText(9999, 12), 31, longest);
}

std::string SplitAtFirst(std::string_view text, std::string_view separator, std::string_view mode) {
  // The search is on bytes, as the rest of the program's texts.
  const std::size_t found = separator.empty() ? std::string_view::npos : text.find(separator);
  if (mode == "-") {
    return found == std::string_view::npos ? std::string() : std::string(text.substr(0, found));
  }
  if (mode == "+") {
    // The bytes after the separator's first byte position; without a match
    // (position 0) that is the whole text.
    const std::size_t pos = found == std::string_view::npos ? 0 : found + 1;
    return std::string(text.substr(pos));
  }
  return {};
}

void ParseShortDate(std::string_view shortDate, const std::function<void(std::int32_t)>& setYear,
                    const std::function<void(std::int32_t)>& setMonth,
                    const std::function<void(std::int32_t)>& setDay) {
  setYear(text::StrToInt(SplitAtFirst(shortDate, "/", "-")));
  const std::string rest = SplitAtFirst(shortDate, "/", "+");
  setMonth(text::StrToInt(SplitAtFirst(rest, "/", "-")));
  setDay(text::StrToInt(SplitAtFirst(rest, "/", "+")));
}

bool ShortDateReadsAs(std::string_view shortDate, DateTriple date) {
  const std::string rest = SplitAtFirst(shortDate, "/", "+");
  return text::TryStrToInt(SplitAtFirst(shortDate, "/", "-")) == date.year &&
         text::TryStrToInt(SplitAtFirst(rest, "/", "-")) == date.month &&
         text::TryStrToInt(SplitAtFirst(rest, "/", "+")) == date.day;
}

}  // namespace daterules
