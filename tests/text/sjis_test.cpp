#include "text/sjis.h"

#include <gtest/gtest.h>

namespace {
using namespace text::literals;

TEST(Sjis, LiteralsBecomeCodePage932Bytes) {
  EXPECT_EQ("表"_sj, "\x95\x5C");
  EXPECT_EQ("西暦"_sj, "\x90\xBC\x97\xEF");
  EXPECT_EQ("年齢 "_sj, "\x94\x4E\x97\xEE ");
  EXPECT_EQ("ABC"_sj, "ABC");
  // The same literal is converted once and handed out again.
  EXPECT_EQ(&"西暦"_sj, &"西暦"_sj);
}

TEST(Sjis, RoundTripsThroughUtf8) {
  const std::string sjis = "カレンダー Virsion 2.0"_sj;
  EXPECT_EQ(text::SjisToUtf8(sjis), "カレンダー Virsion 2.0");
  EXPECT_EQ(text::Utf8ToSjis(text::SjisToUtf8(sjis)), sjis);
}

TEST(Sjis, InvalidBytesBecomeReplacementCharacters) {
  // A lone lead byte at the end and an undefined single byte.
  EXPECT_EQ(text::SjisToUtf8("A\x81"), "A\xEF\xBF\xBD");
  EXPECT_EQ(text::SjisToUtf8("\xA0Z"), "\xEF\xBF\xBDZ");
}

TEST(Sjis, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(text::Utf8ToSjis("a\xF0\x9F\x98\x80z"), "a?z");  // an emoji
}

// Whole or nothing: a text with one character CP932 lacks gives nothing, and
// a '?' of the text itself is kept.
TEST(Sjis, WholeConversionRefusesWhatItCannotHold) {
  EXPECT_EQ(text::Utf8ToSjisWhole("日"), std::optional<std::string>("\x93\xFA"));
  EXPECT_EQ(text::Utf8ToSjisWhole("So."), std::optional<std::string>("So."));
  EXPECT_EQ(text::Utf8ToSjisWhole("?"), std::optional<std::string>("?"));
  EXPECT_EQ(text::Utf8ToSjisWhole("\xEC\x9D\xBC"), std::nullopt);  // 일, Korean Sunday
  EXPECT_EQ(text::Utf8ToSjisWhole("\xE0\xB8\xAD\xE0\xB8\xB2."), std::nullopt);  // อา., Thai
  EXPECT_EQ(text::Utf8ToSjisWhole("\x93\xFA"), std::nullopt);                   // not UTF-8
}

TEST(Sjis, FormatReplacesTheFirstPlaceholder) {
  EXPECT_EQ(text::Format("ファイル %s は開けません"_sj, "Calendar.ini"),
            "ファイル Calendar.ini は開けません"_sj);
  EXPECT_EQ(text::Format("'%s'", ""), "''");
  EXPECT_EQ(text::Format("none", "x"), "none");
  EXPECT_EQ(text::Format("%s %s", "%s"), "%s %s");
}

}  // namespace
