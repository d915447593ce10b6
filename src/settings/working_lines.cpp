/*
 * Treats a text as lines divided by CR LF and finds each line by scanning from the start, so
 * nothing about line positions is stored between calls. Reading and replacing go through one
 * search, and adding a line is writing one past the last. Both writers check the resulting size
 * before they touch the text.
 */
#include "settings/working_lines.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "text/errors.h"
#include "text/messages.h"

namespace settings {

namespace {

// Once split, a CR or LF standing alone is an ordinary byte, so a file's text has to pass
// AdjustLineBreaks first.
constexpr std::string_view kBreak = "\r\n";

// Where line `index` lies: [begin, end) holds its bytes, without the break.
struct Span {
  std::size_t begin;
  std::size_t end;
};

std::optional<Span> FindLine(std::string_view text, int index) {
  if (index < 0) return std::nullopt;
  std::size_t begin = 0;
  for (int i = 0; i < index; ++i) {
    const std::size_t next = text.find(kBreak, begin);
    if (next == std::string_view::npos) return std::nullopt;
    begin = next + kBreak.size();
  }
  // A line starting where the text ends does not exist: the text is empty or
  // ends in CR LF.
  if (begin >= text.size()) return std::nullopt;
  const std::size_t end = text.find(kBreak, begin);
  return Span{begin, end == std::string_view::npos ? text.size() : end};
}

bool EndsWithBreak(std::string_view text) {
  return text.size() >= kBreak.size() && text.substr(text.size() - kBreak.size()) == kBreak;
}

}  // namespace

void CheckWorkingSize(std::uint64_t size) {
  if (size > kWorkingTextLimit) {
    throw text::RangeError(text::messages::MemoLimitExceeded());
  }
}

std::string AdjustLineBreaks(std::string_view bytes) {
  // Without a NUL, find gives npos and substr keeps everything.
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8 + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      out.append(kBreak);
      // Skips the LF of a pair, which would otherwise give a second break: "\r\r\n" becomes two
      // breaks, not three.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out.append(kBreak);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Uses the same end test as FindLine, so the indexes below this count are exactly those FindLine
// finds.
int LineCount(std::string_view text) {
  int count = 0;
  std::size_t begin = 0;
  while (begin < text.size()) {
    ++count;
    const std::size_t next = text.find(kBreak, begin);
    if (next == std::string_view::npos) break;
    begin = next + kBreak.size();
  }
  return count;
}

std::string Line(std::string_view text, int index) {
  const auto span = FindLine(text, index);
  if (!span) return {};
  const std::size_t length = std::min(span->end - span->begin, kLineReadLimit);
  return std::string(text.substr(span->begin, length));
}

void ReplaceLine(std::string& text, int index, std::string_view line) {
  const auto span = FindLine(text, index);
  if (!span) return;
  const std::size_t oldLength = span->end - span->begin;
  CheckWorkingSize(std::uint64_t{text.size()} - oldLength + line.size());
  text.replace(span->begin, oldLength, line);
}

void WriteLineAdding(std::string& text, int index, std::string_view line) {
  if (index < 0) return;
  const int count = LineCount(text);
  if (index < count) {
    ReplaceLine(text, index, line);
    return;
  }
  // Lines count..index-1 are added empty, then the line itself; each ends in
  // CR LF, and the present last line gets its break if it lacks one.
  const bool needsBreak = !text.empty() && !EndsWithBreak(text);
  const std::uint64_t emptyLines = static_cast<std::uint64_t>(index) - count;
  CheckWorkingSize(std::uint64_t{text.size()} + (needsBreak ? kBreak.size() : 0) +
                   emptyLines * kBreak.size() + line.size() + kBreak.size());
  if (needsBreak) text.append(kBreak);
  for (std::uint64_t i = 0; i < emptyLines; ++i) text.append(kBreak);
  text.append(line).append(kBreak);
}

void AddLine(std::string& text, std::string_view line) {
  WriteLineAdding(text, LineCount(text), line);
}

}  // namespace settings
