// Small text rules around dates: the month caption, the full date text,
// splitting at a separator and reading today's short-date text.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "daterules/date_triple.h"

namespace daterules {

// "<year>年<month>月", both in plain decimal: 2024年5月.
std::string MonthCaptionText(std::int32_t year, std::int32_t month);

// The caption as displayed, the day, "日(", the weekday text, ")".
std::string FullDateText(std::string_view caption, std::int32_t day, std::string_view weekday);

// A full date text as long as any the program makes, for fitting the field
// that shows them: the longest caption (9999年12月), a two-digit day and the
// longest of the weekday texts given (the first of those as long).
std::string LongestFullDateText(std::span<const std::string> weekdays);

// Positions in bytes. Mode "-" gives the bytes before the first occurrence of
// the separator (empty when it does not occur or stands first); mode "+" the
// bytes after it (the whole text when it does not occur). Any other mode
// gives the empty text.
std::string SplitAtFirst(std::string_view text, std::string_view separator, std::string_view mode);

// Today's short-date text, read as year/month/day by position: each piece is
// converted by the integer-text rule and handed to its setter before the next
// piece is parsed, so the setters' reactions run in between. A piece that is
// not an integer raises ConvertError and stops the parse there.
void ParseShortDate(std::string_view shortDate, const std::function<void(std::int32_t)>& setYear,
                    const std::function<void(std::int32_t)>& setMonth,
                    const std::function<void(std::int32_t)>& setDay);

// True when ParseShortDate would hand exactly `date` to its setters: each of
// the three pieces is an integer and equals its number. A locale that writes
// the day or month first, or without "/", or with a two-digit year, gives
// false. Raises nothing.
bool ShortDateReadsAs(std::string_view shortDate, DateTriple date);

}  // namespace daterules
