// The working lines: the in-memory copy of "Calendar.ini".
//
// The window keeps them as the text of its hidden memo: Shift-JIS bytes, lines
// separated by CR LF. These functions are the memo's line rules, on plain
// text, so that they can be checked without a window. Everything is on bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

// Bytes the working lines can hold. A memo of a 16-bit edit control holds at
// most this much text; a longer text raises the memo-limit error.
inline constexpr std::size_t kWorkingTextLimit = 65535;

// Raises RangeError (text::messages::MemoLimitExceeded) when a text of `size`
// bytes would not fit the working lines.
void CheckWorkingSize(std::uint64_t size);

// The longest line Line() returns, in bytes.
inline constexpr std::size_t kLineReadLimit = 4096;

// A file's bytes as the memo takes them: CR LF stays, a lone CR or a lone LF
// becomes CR LF, and the text ends at the first NUL byte.
std::string AdjustLineBreaks(std::string_view bytes);

// Number of lines: a text that ends in CR LF has no extra line after it, so
// "" has 0 lines, "5\r\n" 1 and "5\r\n0" 2.
int LineCount(std::string_view text);

// Line `index` (from 0) without its break, untrimmed, cut to its first 4096
// bytes. A line that does not exist (negative index too) reads as "".
std::string Line(std::string_view text, int index);

// Replaces the bytes of line `index`, keeping every line break and every other
// line. A line that does not exist is left alone: no line is added. Raises the
// memo-limit error (text unchanged) if the result would exceed the limit.
void ReplaceLine(std::string& text, int index, std::string_view line);

// Writes line `index` for the settings page. As ReplaceLine, except that
// missing lines are added first: empty ones up to the line it writes, which
// then ends in CR LF; a text whose last line has no break gets one first. So a
// file that lacks a code line can be repaired from the page. Every other line
// keeps its bytes; a negative index does nothing. Raises the memo-limit error
// (text unchanged) if the result would exceed the limit.
void WriteLineAdding(std::string& text, int index, std::string_view line);

// Appends `line` followed by CR LF, as a line of its own: WriteLineAdding one
// past the last line.
void AddLine(std::string& text, std::string_view line);

}  // namespace settings
