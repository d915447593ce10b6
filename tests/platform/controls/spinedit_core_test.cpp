/*
 * Checks the number field's logic without a widget: reading its text as a 32-bit value, clamping
 * writes and steps, and reporting changes. The table tests set up a Field per row, run one
 * operation and compare the text, the value or the number of reports. The value is read from the
 * text, so the field can also hold text that is no number. Clamping applies only when the two
 * limits differ, but the lowest also stands in as the value of unreadable text.
 */
#include "platform/controls/spinedit_core.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "text/errors.h"

namespace platform {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A field showing `text` with the given limits, and a count of its reports
// from then on.
struct Field {
  // OnChange is attached last, so the set-up adds nothing to `reports`. It captures `this`, so a
  // Field has to stay where it was built: a copy's callback would still count in the original.
  Field(std::string text, std::int32_t lowest, std::int32_t highest) {
    core.SetText(std::move(text));
    core.SetMinValue(lowest);
    core.SetMaxValue(highest);
    core.OnChange = [this] { ++reports; };
  }
  SpinEditCore core;
  int reports = 0;
};

TEST(SpinEditCore, StartsAtZeroWithoutLimits) {
  SpinEditCore core;
  EXPECT_EQ(core.Text(), "0");
  EXPECT_EQ(core.Value(), 0);
  EXPECT_EQ(core.MinValue(), 0);
  EXPECT_EQ(core.MaxValue(), 0);
}

TEST(SpinEditCore, ReadingTheValue) {
  struct Row {
    const char* name;
    const char* text;
    std::int32_t lowest, highest;
    std::int32_t value;
  };
  // Text that is no 32-bit integer reads as the lowest limit: 2147483648 is one too large and
  // gives 3 with limits 3 and 9. Hex is taken as a bit pattern, so $FFFFFFFF is −1. Leading spaces
  // are accepted, a trailing one is not.
  const Row rows[] = {
      {"plain number", "42", 0, 0, 42},
      {"negative", "-7", 0, 0, -7},
      {"explicit plus", "+7", 0, 0, 7},
      {"leading spaces", "  12", 0, 0, 12},
      {"leading zero", "05", 0, 0, 5},
      {"dollar hex", "$10", 0, 0, 16},
      {"0x hex", "0x1F", 0, 0, 31},
      {"hex bit pattern", "$FFFFFFFF", 0, 0, -1},
      {"lowest int32", "-2147483648", 0, 0, kMin},
      {"above int32", "2147483648", 3, 9, 3},
      {"empty reads as lowest", "", 3, 9, 3},
      {"lone minus", "-", 3, 9, 3},
      {"decimal fraction", "1.5", 3, 9, 3},
      {"trailing blank", "12 ", 3, 9, 3},
      {"letters", "abc", -5, -5, -5},
      {"empty without limits", "", 0, 0, 0},
      {"out of range is not clamped on reading", "100", 1, 12, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Field field(row.text, row.lowest, row.highest);
    EXPECT_EQ(field.core.Value(), row.value);
    EXPECT_EQ(field.core.Text(), row.text);
  }
}

TEST(SpinEditCore, WritingClampsOnlyWhenLimitsDiffer) {
  struct Row {
    const char* name;
    std::int32_t lowest, highest;
    std::int32_t written;
    const char* shown;
  };
  const Row rows[] = {
      {"no limits, negative", 0, 0, -5, "-5"},
      {"no limits, lowest int32", 0, 0, kMin, "-2147483648"},
      {"equal non-zero limits do not clamp", 7, 7, 100, "100"},
      {"inside", 1, 12, 6, "6"},
      {"above", 1, 12, 13, "12"},
      {"below", 1, 12, 0, "1"},
      {"far below", 1, 12, kMin, "1"},
      {"far above", 1, 12, kMax, "12"},
      {"negative limits", -10, -1, 0, "-1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // "x" differs from the text of any number, so each row's write is a real change and gives
    // exactly one report.
    Field field("x", row.lowest, row.highest);
    field.core.SetValue(row.written);
    EXPECT_EQ(field.core.Text(), row.shown);
    EXPECT_EQ(field.reports, 1);
  }
}

TEST(SpinEditCore, SettingLimitsOnlyStoresThem) {
  Field field("100", 0, 0);
  // After both calls 100 lies outside 1 to 12, yet nothing is rewritten; clamping waits for a
  // later write, step or loss of focus.
  field.core.SetMaxValue(12);
  field.core.SetMinValue(1);
  EXPECT_EQ(field.core.Text(), "100");
  EXPECT_EQ(field.core.Value(), 100);
  EXPECT_EQ(field.core.MinValue(), 1);
  EXPECT_EQ(field.core.MaxValue(), 12);
  EXPECT_EQ(field.reports, 0);
}

TEST(SpinEditCore, ReportsOncePerRealTextChange) {
  struct Row {
    const char* name;
    const char* before;
    void (*write)(SpinEditCore&);
    const char* after;
    int reports;
  };
  // The text decides, not the value: "$10" already reads as 16, yet writing 16 changes the text
  // and is reported. The comparison follows the clamping, so 40 under limits 1 and 12 becomes 12,
  // equals the shown text and reports nothing.
  const Row rows[] = {
      {"new value", "3", [](SpinEditCore& c) { c.SetValue(4); }, "4", 1},
      {"equal value", "3", [](SpinEditCore& c) { c.SetValue(3); }, "3", 0},
      {"leading zero removed", "05", [](SpinEditCore& c) { c.SetValue(5); }, "5", 1},
      {"same value, other spelling", "$10", [](SpinEditCore& c) { c.SetValue(16); }, "16", 1},
      {"equal text", "abc", [](SpinEditCore& c) { c.SetText("abc"); }, "abc", 0},
      {"text edit", "1", [](SpinEditCore& c) { c.SetText("12"); }, "12", 1},
      {"cleared", "1", [](SpinEditCore& c) { c.SetText(""); }, "", 1},
      {"clamped to the shown text", "12",
       [](SpinEditCore& c) {
         c.SetMinValue(1);
         c.SetMaxValue(12);
         c.SetValue(40);
       },
       "12", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Field field(row.before, 0, 0);
    row.write(field.core);
    EXPECT_EQ(field.core.Text(), row.after);
    EXPECT_EQ(field.reports, row.reports);
  }
}

// A reaction like the month fields': a value above 12 is written back as 1.
// The nested report runs to its end before the outer write returns, and each
// report already sees its own text.
TEST(SpinEditCore, ReportsNestToTheirEnd) {
  SpinEditCore core;
  core.SetText("12");
  std::vector<std::string> log;
  std::vector<std::string> shown;
  core.OnTextShown = [&] { shown.push_back(core.Text()); };
  core.OnChange = [&] {
    // A copy, because the nested SetValue(1) replaces the core's text while this call is still
    // running.
    const std::string seen = core.Text();
    log.push_back("enter " + seen);
    if (core.Value() > 12) {
      core.SetValue(1);
      log.push_back("back in " + seen + ", text " + core.Text());
    }
    log.push_back("leave " + seen);
  };
  core.SetValue(13);
  const std::vector<std::string> expected = {"enter 13", "enter 1", "leave 1", "back in 13, text 1",
                                             "leave 13"};
  EXPECT_EQ(log, expected);
  // "13" appears only because OnTextShown runs before OnChange; after it, the nested write would
  // already have replaced the text and both entries would be "1".
  EXPECT_EQ(shown, (std::vector<std::string>{"13", "1"}));
  EXPECT_EQ(core.Text(), "1");
}

// A reset that lands on the text already shown reports nothing more.
TEST(SpinEditCore, NestedEqualWriteStopsTheChain) {
  SpinEditCore core;
  int reports = 0;
  core.OnChange = [&] {
    ++reports;
    // SetText("5") causes the first report and this write the second; the same write inside the
    // second finds "2000" already shown, which ends the recursion.
    core.SetValue(2000);
  };
  core.SetText("5");
  EXPECT_EQ(core.Text(), "2000");
  EXPECT_EQ(reports, 2);
}

// The new text is stored before the callback runs, so an exception from there reaches the caller
// of SetValue without undoing the write.
TEST(SpinEditCore, ErrorsFromTheReactionPassThroughAndTheTextStays) {
  SpinEditCore core;
  core.OnChange = [] { throw text::ProgramError("boom"); };
  EXPECT_THROW(core.SetValue(9), text::ProgramError);
  EXPECT_EQ(core.Text(), "9");
}

TEST(SpinEditCore, Step) {
  struct Row {
    const char* name;
    const char* before;
    std::int32_t lowest, highest;
    int delta;
    const char* after;
    int reports;
  };
  // A step adds to the value with 32-bit wrap-around, then clamps: with limits 1 and kMax,
  // 2147483647 + 1 wraps to −2147483648 and becomes 1. At a limit the clamped text equals the
  // shown one, so nothing is reported.
  const Row rows[] = {
      {"up", "31", 0, 0, +1, "32", 1},
      {"down", "1", 0, 0, -1, "0", 1},
      {"up from empty", "", 0, 0, +1, "1", 1},
      {"up from invalid reads the lowest", "1.5", 1, 12, +1, "2", 1},
      {"wraps at the top", "2147483647", 0, 0, +1, "-2147483648", 1},
      {"wraps at the bottom", "-2147483648", 0, 0, -1, "2147483647", 1},
      {"stops at the highest", "12", 1, 12, +1, "12", 0},
      {"stops at the lowest", "1", 1, 12, -1, "1", 0},
      {"wrap then clamp", "2147483647", 1, kMax, +1, "1", 1},
      {"equal limits do not stop", "5", 5, 5, +1, "6", 1},
      {"out of range comes back", "40", 1, 12, -1, "12", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Field field(row.before, row.lowest, row.highest);
    field.core.Step(row.delta);
    EXPECT_EQ(field.core.Text(), row.after);
    EXPECT_EQ(field.reports, row.reports);
  }
}

TEST(SpinEditCore, FocusLost) {
  struct Row {
    const char* name;
    const char* before;
    std::int32_t lowest, highest;
    const char* after;
    int reports;
  };
  // Only a readable number outside differing limits is rewritten: 99 becomes 12, −3 becomes 1.
  // "1.5" and the empty text read as 1 but stay, and "05" keeps its zero; SetValue(Value()) would
  // change all three.
  const Row rows[] = {
      {"inside stays", "5", 1, 12, "5", 0},
      {"inside keeps its spelling", "05", 1, 12, "05", 0},
      {"above is rewritten", "99", 1, 12, "12", 1},
      {"below is rewritten", "-3", 1, 12, "1", 1},
      {"invalid text stays as typed", "1.5", 1, 12, "1.5", 0},
      {"empty stays", "", 1, 12, "", 0},
      {"no limits", "99999", 0, 0, "99999", 0},
      {"equal limits", "100", 5, 5, "100", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Field field(row.before, row.lowest, row.highest);
    field.core.FocusLost();
    EXPECT_EQ(field.core.Text(), row.after);
    EXPECT_EQ(field.reports, row.reports);
  }
}

}  // namespace
}  // namespace platform
