// The integer-text rule and the number text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Reads a text as a 32-bit integer: leading spaces (the space character only);
// then either an optional "+"/"-" directly followed by decimal digits within
// -2147483648…2147483647, or one of "$", "x", "X", "0x", "0X" followed by hex
// digits whose value fits in 32 bits, taken as an unsigned bit pattern. Nothing
// may follow. Returns nothing for any other text.
std::optional<std::int32_t> TryStrToInt(std::string_view s);

// As TryStrToInt, but a text that is not an integer raises ConvertError
// (messages::NotAnInteger) with the whole text.
std::int32_t StrToInt(std::string_view s);

// Plain decimal: a minus sign for negatives, no leading zeros, no grouping.
std::string IntToStr(std::int32_t value);

}  // namespace text
