#include "daterules/era.h"

#include <array>
#include <string_view>

#include "daterules/wrap.h"
#include "text/integer.h"
#include "text/sjis.h"

namespace daterules {
using namespace text::literals;

namespace {

struct EraRow {
  std::string_view label;  // UTF-8, converted once by EraLabels
  std::int32_t offset;
  EraLimits limits;
};

// Rows in the order of the era choice, top to bottom: the Western calendar,
// then the eras from the newest back. The highest 平成 year is 50, not the
// era's last year (平成 years past 31 are still written and stored).
constexpr std::array<EraRow, kEraCount> kEras{{
    {"西暦", 0, {1, 2500, 1980}},
    {"令和", 2018, {1, 99, 1}},  // from 1 May 2019
    {"平成", 1988, {1, 50, 7}},
    {"昭和", 1925, {1, 64, 50}},
    {"大正", 1911, {1, 15, 10}},
    {"明治", 1867, {1, 45, 40}},
}};

}  // namespace

const std::vector<std::string>& EraLabels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> sjis;
    sjis.reserve(kEras.size());
    for (const EraRow& row : kEras) sjis.push_back(text::Utf8ToSjis(row.label));
    return sjis;
  }();
  return labels;
}

EraLimits ChooseEra(int index, std::int32_t& eraOffset) {
  if (index < 0 || index >= static_cast<int>(kEras.size())) return {};
  const EraRow& row = kEras[static_cast<std::size_t>(index)];
  eraOffset = row.offset;
  return row.limits;
}

std::int32_t WesternBirthYear(std::int32_t eraYear, std::int32_t eraOffset) {
  return WrapAdd(eraYear, eraOffset);
}

std::string WesternYearText(std::int32_t year) {
  return "西暦 "_sj + text::IntToStr(year) + " 年"_sj;
}

}  // namespace daterules
