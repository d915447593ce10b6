#include "daterules/age.h"

#include "daterules/wrap.h"
#include "text/integer.h"
#include "text/sjis.h"

namespace daterules {
using namespace text::literals;

Age AgeBetween(DateTriple base, DateTriple birth) {
  std::int32_t years = WrapSub(base.year, birth.year);
  std::int32_t months = WrapSub(base.month, birth.month);
  if (WrapSub(base.day, birth.day) < 0) months = WrapSub(months, 1);
  if (months < 0) {
    years = WrapSub(years, 1);
    months = WrapAdd(months, 12);
  }
  return {years, months};
}

std::string AgeText(DateTriple base, DateTriple birth) {
  const Age age = AgeBetween(base, birth);
  if (age.years < 0) return "生まれていない"_sj;
  return "年齢 "_sj + text::IntToStr(age.years) + "才"_sj + text::IntToStr(age.months) + "ヶ月"_sj;
}

std::string ZodiacText(std::int32_t birthYear) {
  const std::string& table = "子丑寅卯辰巳午未申酉戌亥"_sj;
  // Truncating remainder, as the rule asks: negative for sums below 0.
  const std::int32_t index = WrapAdd(birthYear, 8) % 12;
  // Byte position index × 2 + 1, counted from 1; below 1 it is taken as 1.
  const std::int32_t position = index * 2 + 1;
  const std::size_t from = position < 1 ? 0 : static_cast<std::size_t>(position - 1);
  return table.substr(from, 2);
}

std::int32_t SchoolYearNumber(DateTriple base, DateTriple birth) {
  std::int32_t n = WrapSub(WrapSub(base.year, birth.year), 1);
  if (WrapAdd(WrapMul(birth.month, 100), birth.day) <= 401) n = WrapAdd(n, 1);
  if (WrapAdd(WrapMul(base.month, 100), base.day) > 400) n = WrapAdd(n, 1);
  return n;
}

std::string SchoolStageText(DateTriple base, DateTriple birth) {
  // Someone not yet born is in no school stage. The year-group number alone
  // would call a birth later in the same school year an infant (n = 0).
  if (AgeBetween(base, birth).years < 0) return {};
  const std::int32_t n = SchoolYearNumber(base, birth);
  if (n >= 0 && n <= 6) return "乳幼児"_sj;
  if (n >= 7 && n <= 12) return "小学"_sj + text::IntToStr(n - 6) + "年"_sj;
  if (n >= 13 && n <= 15) return "中学"_sj + text::IntToStr(n - 12) + "年"_sj;
  if (n >= 16 && n <= 18) return "高校"_sj + text::IntToStr(n - 15) + "年"_sj;
  return {};
}

}  // namespace daterules
