/*
 * Checks the conversions between text and 32-bit integers. A table of inputs drives one
 * parameterised test, which puts each row through both the conversion that returns an optional and
 * the one that fails with an error, so the two must agree on what an integer is. Two plain tests
 * cover what the table leaves out: an embedded NUL, and integers written as decimal text.
 */
#include "text/integer.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

#include "support/errors.h"
#include "support/row_names.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace {
using namespace text::literals;

struct IntCase {
  const char* name;
  const char* input;
  // Empty for a text that must be refused, which keeps refusal apart from the real 0 that "-0"
  // gives.
  std::optional<std::int32_t> expected;
};
// A failing row is named by its case.
void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

// Hex digits give a 32-bit pattern, so "$FFFFFFFF" is -1, while decimal 2147483648 is refused; a
// sign goes with decimal only.
const IntCase kIntCases[] = {
    {"plain", "42", 42},
    {"leading zeros", "05", 5},
    {"leading spaces", "   3", 3},
    {"plus sign", "+7", 7},
    {"minus sign", "-12", -12},
    {"minus zero", "-0", 0},
    {"lowest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"highest", "2147483647", std::numeric_limits<std::int32_t>::max()},
    {"many leading zeros", "000000000000000000001", 1},
    {"dollar hex", "$1F", 31},
    {"x hex", "x10", 16},
    {"X hex", "Xff", 255},
    {"0x hex", "0x7FFFFFFF", 2147483647},
    {"0X hex", "0X10", 16},
    {"hex bit pattern", "$FFFFFFFF", -1},
    {"hex sign bit", "0x80000000", std::numeric_limits<std::int32_t>::min()},
    {"hex leading zeros", "0x0000000001", 1},
    {"spaces before hex", "  $A", 10},
    {"empty", "", std::nullopt},
    {"only spaces", "   ", std::nullopt},
    {"lone minus", "-", std::nullopt},
    {"lone plus", "+", std::nullopt},
    {"trailing blank", "3 ", std::nullopt},
    {"tab before", "\t3", std::nullopt},
    {"space after sign", "- 3", std::nullopt},
    {"double sign", "--3", std::nullopt},
    {"decimal fraction", "1.5", std::nullopt},
    {"above highest", "2147483648", std::nullopt},
    {"below lowest", "-2147483649", std::nullopt},
    {"far beyond 32 bits", "99999999999999999999", std::nullopt},
    {"hex beyond 32 bits", "$100000000", std::nullopt},
    {"lone dollar", "$", std::nullopt},
    {"lone 0x", "0x", std::nullopt},
    {"signed hex", "-$10", std::nullopt},
    {"plus before 0x", "+0x10", std::nullopt},
    {"hex digit in decimal", "1A", std::nullopt},
    {"full-width digit", "\x82\x4F", std::nullopt},
};

class IntegerText : public testing::TestWithParam<IntCase> {};

TEST_P(IntegerText, FollowsTheIntegerTextRule) {
  const IntCase& c = GetParam();
  EXPECT_EQ(text::TryStrToInt(c.input), c.expected);
  if (c.expected) {
    EXPECT_EQ(text::StrToInt(c.input), *c.expected);
  } else {
    // The raw input goes into the Shift-JIS message before the whole is converted, since bytes
    // such as 82 4F are not valid UTF-8.
    EXPECT_EQ(ErrorOf<text::ConvertError>([&] { text::StrToInt(c.input); }),
              text::SjisToUtf8(text::Format("'%s' は整数ではありません"_sj, c.input)));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegerText, testing::ValuesIn(kIntCases), RowName{});

// The explicit length 2 keeps the NUL; a view made from the plain literal would stop at "1", a
// valid integer.
TEST(IntegerText, EmbeddedNulIsNotAnInteger) {
  EXPECT_EQ(text::TryStrToInt(std::string_view("1\0", 2)), std::nullopt);
}

// The lowest value has no positive counterpart in 32 bits, so negating it before writing digits
// would overflow.
TEST(NumberText, PlainDecimal) {
  EXPECT_EQ(text::IntToStr(0), "0");
  EXPECT_EQ(text::IntToStr(2024), "2024");
  EXPECT_EQ(text::IntToStr(-5), "-5");
  EXPECT_EQ(text::IntToStr(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(text::IntToStr(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

}  // namespace
