/*
 * Covers how an error raised in a handler reaches the user: the text the error box shows, its
 * title, and which of several nested dispatches reports it.
 */
#include "platform/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/sjis.h"

namespace {
using namespace text::literals;

TEST(ErrorBox, FullStopUnlessTheMessageEndsAtOrBelowIt) {
  struct Row {
    std::string message, shown;
  };
  // The last byte decides: above 0x2E a full stop is added, otherwise the text stays. The Japanese
  // row ends in a byte above 0x7F, so bytes must compare as unsigned.
  const std::vector<Row> rows = {
      {"'x' は整数ではありません"_sj, "'x' は整数ではありません."_sj},
      {"ends in a letter", "ends in a letter."},
      {"ends in a digit 7", "ends in a digit 7."},
      {"", ""},
      {"already.", "already."},
      {"space ", "space "},
      {"dash-", "dash-"},
      {"paren)", "paren)"},
      {"slash/", "slash/."},  // 0x2F is above the full stop
      {"line\n", "line\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(platform::ErrorBoxText(row.message), row.shown) << row.message;
}

// The directory goes, then everything from the first dot; an all-capitals name keeps only its
// first capital.
TEST(ErrorBox, TitleFromTheExecutableName) {
  EXPECT_EQ(platform::ApplicationTitle("/usr/bin/Calendar"), "Calendar");
  EXPECT_EQ(platform::ApplicationTitle("C:/Prog/CALENDAR.EXE"), "Calendar");
  EXPECT_EQ(platform::ApplicationTitle("my.tool.bin"), "my");
  EXPECT_EQ(platform::ApplicationTitle("calendar"), "calendar");
}

TEST(Dispatch, CatchesOnlyAtTheOutermostLevel) {
  std::vector<std::string> shown;
  platform::SetErrorBox([&](const std::string& t) { shown.push_back(t); });
  bool outerGoesOn = false;
  platform::Dispatch([&] {
    platform::Dispatch([] { throw text::ProgramError("inner"); });
    outerGoesOn = true;  // never reached: the error ends every handler around it
  });
  // The recorder refers to a local vector, so it must be removed before the test ends.
  platform::SetErrorBox({});
  EXPECT_FALSE(outerGoesOn);
  EXPECT_EQ(shown, std::vector<std::string>{"inner."});
  EXPECT_FALSE(platform::InDispatch());
}

}  // namespace
