/*
 * Checks the functions that treat the settings text as numbered lines in one string: adjusting
 * breaks, reading, counting, replacing and adding lines. They are called on plain strings, with no
 * file involved. Lines count from 0 and are separated by CR LF, which AdjustLineBreaks establishes
 * and the other functions' inputs here already follow. The last test covers the size limit shared
 * by the functions that change the text.
 */
#include "settings/working_lines.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/errors.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace settings {
namespace {
using namespace std::string_literals;

// Longer than the 4096 bytes that Line returns at most.
const std::string kLongLine(5000, 'x');
const std::string kInvalidSjis = "\x81\xFF\x80\xFD\xA0";  // no valid CP932 in it

struct AdjustRow {
  const char* name;
  std::string bytes;
  std::string expected;
};

TEST(AdjustLineBreaks, TurnsLoneBreaksIntoCrLfAndEndsAtNul) {
  // A CR directly before an LF makes one break; any other CR or LF becomes a break of its own. So
  // "a\r\r\nb" gives two breaks, the lone CR and then the pair. The "NUL first" literal is split
  // because "\05" would be read as a single octal escape.
  const AdjustRow rows[] = {
      {"CR LF stays", "5\r\n0\r\n", "5\r\n0\r\n"},
      {"lone LF, no final break", "7\n1", "7\r\n1"},
      {"lone CRs", "a\rb\r", "a\r\nb\r\n"},
      {"CR before CR LF", "a\r\r\nb", "a\r\n\r\nb"},
      {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
      {"NUL ends the text", "5\r\n0\0tail\r"s, "5\r\n0"},
      {"NUL first",
       "\0"
       "5\r\n"s,
       ""},
      {"invalid Shift-JIS kept", kInvalidSjis + "\n", kInvalidSjis + "\r\n"},
      {"empty", "", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(AdjustLineBreaks(row.bytes), row.expected) << row.name;
  }
}

struct LineRow {
  const char* name;
  std::string text;
  int index;
  std::string expected;
};

TEST(Line, ReadsOneLineWithoutItsBreakAndNeverFails) {
  // A missing line and an empty one both read as "", so callers cannot tell them apart by the
  // result. The 4096-byte cut shortens just the returned copy: index 1 after the 5000-byte line is
  // still "0".
  const LineRow rows[] = {
      {"first", "7\r\n1\r\n", 0, "7"},
      {"second", "7\r\n1\r\n", 1, "1"},
      {"no line after final break", "7\r\n1\r\n", 2, ""},
      {"last line without break", "7\r\n1", 1, "1"},
      {"negative index", "7\r\n1", -1, ""},
      {"far index", "7\r\n1", INT_MAX, ""},
      {"empty text", "", 0, ""},
      {"untrimmed", "  3 \r\n", 0, "  3 "},
      {"empty middle line", "a\r\n\r\nb", 1, ""},
      {"cut to 4096 bytes", kLongLine + "\r\n0", 0, std::string(4096, 'x')},
      {"line after a long one", kLongLine + "\r\n0", 1, "0"},
      {"invalid Shift-JIS", "5\r\n0\r\n" + kInvalidSjis, 2, kInvalidSjis},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Line(row.text, row.index), row.expected) << row.name;
  }
}

TEST(LineCount, HasNoLineAfterAFinalBreak) {
  // A break ends a line and does not open another: "5\r\n\r\n" holds "5" and one empty line, and
  // "\r\n" alone is one empty line.
  const std::pair<std::string, int> rows[] = {{"", 0},       {"5", 1},         {"5\r\n", 1},
                                              {"5\r\n0", 2}, {"5\r\n\r\n", 2}, {"\r\n", 1}};
  for (const auto& [text, count] : rows) EXPECT_EQ(LineCount(text), count) << text;
}

// Shared by the three tests that change a text; `line` comes without a break, and AddLine's rows
// leave `index` unused.
struct WriteRow {
  const char* name;
  std::string text;
  int index;
  std::string line;
  std::string expected;
};

TEST(ReplaceLine, ChangesOnlyAnExistingLine) {
  // The line's own ending is kept, so a last line without a break stays without one. The 4096-byte
  // cut does not apply here: all 5000 bytes are replaced, leaving no tail.
  const WriteRow rows[] = {
      {"first line", "5\r\n0\r\n", 0, "7", "7\r\n0\r\n"},
      {"last line without break", "7\r\n1", 1, "0", "7\r\n0"},
      {"missing line adds nothing", "5\r\n", 1, "0", "5\r\n"},
      {"empty text stays empty", "", 0, "7", ""},
      {"negative index", "5\r\n0\r\n", -1, "7", "5\r\n0\r\n"},
      {"long line replaced whole", kLongLine + "\r\n0", 0, "3", "3\r\n0"},
      {"extra lines kept byte for byte", "5\r\n0\r\n" + kInvalidSjis + "\r\n", 1, "1",
       "5\r\n1\r\n" + kInvalidSjis + "\r\n"},
  };
  for (const auto& row : rows) {
    std::string text = row.text;
    ReplaceLine(text, row.index, row.line);
    EXPECT_EQ(text, row.expected) << row.name;
  }
}

TEST(AddLine, AppendsALineEndingInCrLf) {
  // A last line without a break is closed first, so "7" plus "1" becomes two lines and not "71".
  const WriteRow rows[] = {
      {"to empty text", "", 0, "5", "5\r\n"},
      {"after a break", "5\r\n", 0, "0", "5\r\n0\r\n"},
      {"after a last line without break", "7", 0, "1", "7\r\n1\r\n"},
  };
  for (const auto& row : rows) {
    std::string text = row.text;
    AddLine(text, row.line);
    EXPECT_EQ(text, row.expected) << row.name;
  }
}

TEST(WriteLineAdding, AddsMissingLinesAndKeepsTheRest) {
  const WriteRow rows[] = {
      {"existing line", "5\r\n0\r\n", 1, "1", "5\r\n1\r\n"},
      {"existing line without break", "7\r\n1", 0, "3", "3\r\n1"},
      {"missing start page line", "5\r\n", 1, "0", "5\r\n0\r\n"},
      {"missing after a line without break", "7", 1, "1", "7\r\n1\r\n"},
      {"empty text, line 1", "", 1, "1", "\r\n1\r\n"},
      {"empty text, line 0", "", 0, "9", "9\r\n"},
      {"negative index", "5\r\n", -1, "9", "5\r\n"},
      {"extra lines kept", "5\r\n0\r\n" + kInvalidSjis, 0, "9", "9\r\n0\r\n" + kInvalidSjis},
  };
  for (const auto& row : rows) {
    std::string text = row.text;
    WriteLineAdding(text, row.index, row.line);
    EXPECT_EQ(text, row.expected) << row.name;
  }
}

TEST(WorkingLines, NeverGrowPastTheMemoLimit) {
  // One byte below the limit of 65535, so adding even a one-character line with its break, 3
  // bytes, goes over.
  const std::string full = std::string(kWorkingTextLimit - 3, 'x') + "\r\n";  // 65534 bytes
  struct Row {
    const char* name;
    void (*write)(std::string&);
  };
  // Replacing gives the limit plus the 2 bytes of the break. The INT_MAX row must be refused for
  // the sheer number of empty lines it would need.
  const Row rows[] = {
      {"replace", [](std::string& t) { ReplaceLine(t, 0, std::string(kWorkingTextLimit, 'y')); }},
      {"add", [](std::string& t) { AddLine(t, "5"); }},
      {"write adding", [](std::string& t) { WriteLineAdding(t, 1, "0"); }},
      {"write adding far", [](std::string& t) { WriteLineAdding(t, INT_MAX, "0"); }},
  };
  for (const auto& row : rows) {
    std::string text = full;
    EXPECT_EQ(ErrorOf<text::RangeError>([&] { row.write(text); }),
              "文字列の大きさが メモ の制限を越えました")
        << row.name;
    // A refused change leaves the text exactly as it was, with no partly added lines.
    EXPECT_EQ(text, full) << row.name;
  }
  std::string text = full;
  // 65533 bytes and the kept break make 65535: reaching the limit is allowed, passing it is not.
  ReplaceLine(text, 0, std::string(kWorkingTextLimit - 2, 'y'));  // exactly the limit
  EXPECT_EQ(text.size(), kWorkingTextLimit);
}

}  // namespace
}  // namespace settings
