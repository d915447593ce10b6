/*
 * Converts between text and 32-bit integers. Parsing drops leading spaces, lets the prefix choose
 * hex or decimal, and reports failure as an empty result. StrToInt turns that empty result into an
 * exception.
 */
#include "text/integer.h"

#include <charconv>

#include "text/errors.h"
#include "text/messages.h"

namespace text {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    // A value above 0x0FFFFFFF already fills the top four bits, and another shift would lose them.
    // Leading zeros stay harmless, and "$FFFFFFFF" gives -1.
    if (d < 0 || value > 0x0FFFFFFFu) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(value);  // the bit pattern, as intended
}

std::optional<std::int32_t> ParseDecimal(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // Accumulate the magnitude in 64 bits; 11 significant digits are enough to
  // know it is out of range, so leading zeros never overflow anything.
  std::int64_t magnitude = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // The bound is one above the largest positive value so that "-2147483648" passes; without the
    // minus sign the same digits are refused after the loop.
    if (magnitude > 2147483648LL) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  s.remove_prefix(first);
  if (s.front() == '$' || s.front() == 'x' || s.front() == 'X') {
    return ParseHex(s.substr(1));
  }
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    return ParseHex(s.substr(2));
  }
  // A sign before a hex prefix ends here too, so "-$5" fails at the "$".
  return ParseDecimal(s);
}

std::int32_t StrToInt(std::string_view s) {
  if (auto value = TryStrToInt(s)) return *value;
  throw ConvertError(messages::NotAnInteger(s));
}

std::string IntToStr(std::int32_t value) {
  // The longest result, "-2147483648", has 11 characters, so to_chars cannot run out of room. It
  // writes no NUL, hence the end pointer.
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace text
