/*
 * Checks two conversions from settings text to numbers and the step from a position code to a
 * window's place. PositionCode reads the first line of the text and StartPageCode the second, and
 * a line that is no 32-bit integer raises text::ConvertError. PlaceForCode takes such a code with
 * the screen and window sizes and gives a corner, or nothing when the window is to stay. Both
 * tests walk a table and name the row in each failure.
 */
#include "settings/codes.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "support/errors.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace settings {
namespace {

enum class Code { kPosition, kStartPage };

// Rows are filled by position, so the order of the fields matters. A row without a value needs a
// message, because that is what gets compared then.
struct CodeRow {
  const char* name;
  std::string text;
  Code code;
  std::optional<std::int32_t> value;  // nothing: a conversion error
  std::string message = {};           // UTF-8
};

TEST(Codes, ConvertTheirLineByTheIntegerRule) {
  const CodeRow rows[] = {
      {"default", "5\r\n0\r\n", Code::kPosition, 5},
      {"blanks before", "   3\r\n0\r\n", Code::kPosition, 3},
      {"blank after", "3 \r\n0\r\n", Code::kPosition, {}, "'3 ' は整数ではありません"},
      {"hex with $", "$9\r\n0\r\n", Code::kPosition, 9},
      {"hex pattern", "0xFFFFFFF9\r\n0\r\n", Code::kPosition, -7},
      {"decimal beyond 32 bits",
       "2147483648\r\n0",
       Code::kPosition,
       {},
       "'2147483648' は整数ではありません"},
      {"hex beyond 32 bits",
       "x100000000\r\n0",
       Code::kPosition,
       {},
       "'x100000000' は整数ではありません"},
      {"empty file", "", Code::kPosition, {}, "'' は整数ではありません"},
      {"one-line file", "5\r\n", Code::kStartPage, {}, "'' は整数ではありません"},
      {"start page", "5\r\n1\r\n", Code::kStartPage, 1},
      {"start page -2", "5\r\n-2", Code::kStartPage, -2},
      {"start page with extra lines", "5\r\n2\r\nmore\r\n", Code::kStartPage, 2},
  };
  for (const auto& row : rows) {
    // Wrapped in a lambda so that the call, and anything it throws, can happen inside ErrorOf
    // below.
    const auto convert = [&] {
      return row.code == Code::kPosition ? PositionCode(row.text) : StartPageCode(row.text);
    };
    if (row.value) {
      EXPECT_EQ(convert(), *row.value) << row.name;
      continue;
    }
    // The whole message is compared, and it quotes the line as read: "3 " keeps its trailing
    // blank, and a missing second line is quoted as empty.
    EXPECT_EQ(ErrorOf<text::ConvertError>(convert), row.message) << row.name;
  }
}

struct PlaceRow {
  const char* name;
  std::int32_t code;
  int screenWidth, screenHeight, windowWidth, windowHeight;
  // The top comes before the left: code 9 on 1920 x 1080 with a 366 x 350 window gives {10, 1920 -
  // 366 - 10} = {10, 1544}.
  std::optional<WindowPlace> expected;
  double scale = 1.0;
};

// Centring halves the free room and drops the fraction towards zero, also below zero: (200 - 351)
// / 2 = -75.5 gives -75. Far edges round once, after the margin is taken off: 1280 - 455 - 12.5 =
// 812.5 gives 813.
TEST(PlaceForCode, FollowsTheKeypad) {
  const PlaceRow rows[] = {
      {"7 top left", 7, 1920, 1080, 366, 350, WindowPlace{10, 10}},
      {"9 top right", 9, 1920, 1080, 366, 350, WindowPlace{10, 1544}},
      {"5 centre", 5, 1920, 1080, 366, 350, WindowPlace{365, 777}},
      {"5 centre, odd room truncated", 5, 1921, 1081, 366, 350, WindowPlace{365, 777}},
      {"5 centre, window larger than screen", 5, 300, 200, 363, 351, WindowPlace{-75, -31}},
      {"1 bottom left", 1, 1920, 1080, 366, 350, WindowPlace{720, 10}},
      {"3 bottom right", 3, 1920, 1080, 366, 350, WindowPlace{720, 1544}},
      {"3 bottom right, window larger than screen", 3, 300, 200, 363, 351, WindowPlace{-161, -73}},
      {"3 extreme sizes clamp", 3, INT_MAX, INT_MIN, INT_MIN, INT_MAX,
       WindowPlace{INT_MIN, INT_MAX}},
      {"5 extreme sizes, truncated towards zero", 5, INT_MAX, INT_MIN, INT_MIN, INT_MAX,
       WindowPlace{INT_MIN + 1, INT_MAX}},
      {"8 stays", 8, 1920, 1080, 366, 350, std::nullopt},
      {"0 stays", 0, 1920, 1080, 366, 350, std::nullopt},
      {"-7 stays", -7, 1920, 1080, 366, 350, std::nullopt},
      {"lowest stays", INT32_MIN, 1920, 1080, 366, 350, std::nullopt},
      // Scaled: native sizes, a margin of 10 logical pixels, one rounding
      // (halves up). openbox's 545 x 508 frame at 1.5 on 1280 x 1024.
      {"7 at 1.5", 7, 1280, 1024, 545, 508, WindowPlace{15, 15}, 1.5},
      {"3 at 1.5", 3, 1280, 1024, 545, 508, WindowPlace{501, 720}, 1.5},
      {"5 at 1.5, odd room truncated", 5, 1280, 1024, 545, 509, WindowPlace{257, 367}, 1.5},
      // 12.5: the near margin rounds up to 13, the far one's place up to 12
      // pixels from the edge.
      {"7 at 1.25", 7, 1280, 1024, 455, 425, WindowPlace{13, 13}, 1.25},
      {"3 at 1.25", 3, 1280, 1024, 455, 425, WindowPlace{587, 813}, 1.25},
      // 16.25 and 18.75: each way to the nearest pixel.
      {"9 at 1.625", 9, 1280, 1024, 590, 562, WindowPlace{16, 674}, 1.625},
      {"1 at 1.875", 1, 1280, 1024, 681, 643, WindowPlace{362, 19}, 1.875},
      {"8 stays at 2", 8, 1280, 1024, 726, 666, std::nullopt, 2.0},
  };
  for (const auto& row : rows) {
    const auto place = PlaceForCode(row.code, row.screenWidth, row.screenHeight, row.windowWidth,
                                    row.windowHeight, row.scale);
    // ASSERT rather than EXPECT: a mismatch ends the test here, so the lines below never read an
    // empty expected place.
    ASSERT_EQ(place.has_value(), row.expected.has_value()) << row.name;
    if (!place) continue;
    EXPECT_EQ(place->top, row.expected->top) << row.name;
    EXPECT_EQ(place->left, row.expected->left) << row.name;
  }
}

}  // namespace
}  // namespace settings
