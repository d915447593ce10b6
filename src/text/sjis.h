// Shift-JIS texts.
//
// Every text inside the program is a std::string holding Shift-JIS (code page
// 932) bytes: lengths, positions and comparisons are on bytes, as the program's
// rules are written. Literals are written readable in UTF-8 and converted once,
// on first use, through the "_sj" literal; conversion for the screen happens
// only at the widget boundary.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// True when every byte is ASCII: both encodings write the 128 ASCII
// characters as the same single bytes, so such a text needs no conversion.
bool IsAscii(std::string_view text);

// UTF-8 → Shift-JIS (CP932). Characters CP932 cannot hold become '?'.
std::string Utf8ToSjis(std::string_view utf8);

// UTF-8 → Shift-JIS (CP932) when CP932 holds every character of the text;
// nothing when it cannot hold one (Hangul, Thai) or the text is not UTF-8, so
// that the caller can fall back on a text of its own rather than show '?'.
std::optional<std::string> Utf8ToSjisWhole(std::string_view utf8);

// Shift-JIS (CP932) → UTF-8. A byte sequence that is not valid CP932 becomes
// U+FFFD, one per undecodable byte, so every byte of the input is accounted for.
std::string SjisToUtf8(std::string_view sjis);

// Replaces the first "%s" of a Shift-JIS pattern by an argument (bytes copied
// as they are); a pattern without "%s" is returned unchanged.
std::string Format(std::string_view pattern, std::string_view arg);

// A string literal usable as a template argument, so that each distinct
// literal gets its own once-converted Shift-JIS copy.
template <std::size_t N>
struct Utf8Literal {
  char chars[N]{};
  constexpr Utf8Literal(const char (&s)[N]) { std::copy_n(s, N, chars); }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

}  // namespace text

namespace text::literals {

// "西暦"_sj is the Shift-JIS form of the literal, converted on first use and
// kept for the rest of the run.
template <text::Utf8Literal S>
const std::string& operator""_sj() {
  static const std::string converted = text::Utf8ToSjis(S.view());
  return converted;
}

}  // namespace text::literals
