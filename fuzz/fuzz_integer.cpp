// Fuzz target: the integer-text rule.
//
// The whole input is the text. TryStrToInt is compared with a reference
// written here another way (the C library's strtoll / strtoull, with the
// rule's restrictions checked by hand around them); StrToInt must agree with
// TryStrToInt, throwing ConvertError with the rule's message exactly when
// there is no value. Any disagreement aborts.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "text/errors.h"
#include "text/integer.h"
#include "text/sjis.h"

using namespace text::literals;

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "integer-text rule: %s; input (%zu bytes):", what, input.size());
  for (unsigned char c : input) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

// Every byte of `s` is one of `allowed`.
bool AllOf(std::string_view s, const char* allowed) {
  for (char c : s) {
    if (c == '\0' || std::strchr(allowed, c) == nullptr) return false;
  }
  return true;
}

// The rule, read off its description: leading blanks (0x20 only), then a hex
// prefix with at least one hex digit and a value below 2^32, or an optional
// sign with at least one decimal digit and a value in int32 range.
std::optional<std::int32_t> Reference(std::string_view input) {
  // strtoll / strtoull need a terminated string; a NUL byte is never part of
  // an integer text, so such an input has no value at all.
  if (std::memchr(input.data(), '\0', input.size()) != nullptr) return std::nullopt;
  const std::string owned(input);
  const char* p = owned.c_str();
  while (*p == ' ') ++p;
  if (*p == '\0') return std::nullopt;

  const char* hexDigits = nullptr;
  if (std::strncmp(p, "0x", 2) == 0 || std::strncmp(p, "0X", 2) == 0) {
    hexDigits = p + 2;
  } else if (*p == '$' || *p == 'x' || *p == 'X') {
    hexDigits = p + 1;
  }
  if (hexDigits != nullptr) {
    // strtoull would take blanks, a sign and its own "0x"; none is allowed.
    const std::string_view digits(hexDigits);
    if (digits.empty() || !AllOf(digits, "0123456789abcdefABCDEF")) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(hexDigits, &end, 16);
    if (errno == ERANGE || *end != '\0' || value > 0xFFFFFFFFull) return std::nullopt;
    const auto pattern = static_cast<std::uint32_t>(value);
    std::int32_t result;
    std::memcpy(&result, &pattern, sizeof result);  // the bit pattern
    return result;
  }

  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  if (*digits == '\0' || !AllOf(digits, "0123456789")) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(p, &end, 10);
  if (errno == ERANGE || *end != '\0') return std::nullopt;
  if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

void CheckNumberText(std::int32_t value, std::string_view input) {
  char expected[16];
  std::snprintf(expected, sizeof expected, "%d", static_cast<int>(value));
  const std::string got = text::IntToStr(value);
  if (got != expected) Fail("IntToStr differs from %d", input);
  const auto back = text::TryStrToInt(got);
  if (!back || *back != value) Fail("IntToStr does not read back", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::optional<std::int32_t> expected = Reference(input);
  const std::optional<std::int32_t> got = text::TryStrToInt(input);
  if (expected.has_value() != got.has_value()) {
    Fail(got ? "TryStrToInt accepts a text the rule refuses"
             : "TryStrToInt refuses a text the rule accepts",
         input);
  }
  if (got && *got != *expected) Fail("TryStrToInt gives another value", input);

  // StrToInt: the same value, or ConvertError with the whole text quoted.
  try {
    const std::int32_t value = text::StrToInt(input);
    if (!got) Fail("StrToInt returns where TryStrToInt gives nothing", input);
    if (value != *got) Fail("StrToInt and TryStrToInt give different values", input);
  } catch (const text::ConvertError& error) {
    if (got) Fail("StrToInt throws for an integer text", input);
    if (error.Message() != text::Format("'%s' は整数ではありません"_sj, input)) {
      Fail("StrToInt's message differs from the pattern", input);
    }
    // The same bytes put together by hand: quote, text, quote, the rest.
    const std::string byHand = "'" + std::string(input) + "' " + "は整数ではありません"_sj;
    if (error.Message() != byHand)
      Fail("StrToInt's message is not quote, text, quote, tail", input);
    // what() is the same text as a C string, so it ends at a NUL of the input.
    const std::string_view message = error.Message();
    if (std::string_view(error.what()) != message.substr(0, message.find('\0'))) {
      Fail("what() differs from Message()", input);
    }
  } catch (...) {
    Fail("StrToInt throws something other than ConvertError", input);
  }

  if (got) CheckNumberText(*got, input);
  // Any four bytes are also a value whose number text must read back.
  if (size >= 4) {
    std::int32_t raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckNumberText(raw, input);
  }
  return 0;
}
