#include "text/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/sjis.h"

namespace {
namespace messages = text::messages;

// The bytes of a text as two hex digits each, a space between them.
std::string Hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%s%02X", out.empty() ? "" : " ",
                  static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += digits;
  }
  return out;
}

// Every message of the error box, byte for byte as the box receives it: the
// bytes written out here do not come from the converter, so a message whose
// characters convert to other bytes (a minus sign for a hyphen, a wave dash)
// fails as surely as a changed word.
TEST(Messages, TheErrorBoxMessagesAreTheseShiftJisBytes) {
  struct Row {
    const char* name;
    std::string message;
    const char* bytes;
  };
  const std::vector<Row> rows = {
      {"not an integer", messages::NotAnInteger("12a"),
       "27 31 32 61 27 20 82 CD 90 AE 90 94 82 C5 82 CD 82 A0 82 E8 82 DC 82 B9 82 F1"},
      {"cannot open", messages::CannotOpen("Calendar.ini"),
       "83 74 83 40 83 43 83 8B 20 43 61 6C 65 6E 64 61 72 2E 69 6E 69 20 82 CD 8A 4A 82 AF 82 DC "
       "82 B9 82 F1"},
      {"cannot create", messages::CannotCreate("Calendar.ini"),
       "83 74 83 40 83 43 83 8B 20 43 61 6C 65 6E 64 61 72 2E 69 6E 69 20 82 F0 8D EC 90 AC 82 C5 "
       "82 AB 82 DC 82 B9 82 F1"},
      {"write error", messages::WriteError(),
       "83 58 83 67 83 8A 81 5B 83 80 82 D6 82 CC 8F 91 82 AB 8D 9E 82 DD 83 47 83 89 81 5B"},
      {"memo limit", messages::MemoLimitExceeded(),
       "95 B6 8E 9A 97 F1 82 CC 91 E5 82 AB 82 B3 82 AA 20 83 81 83 82 20 82 CC 90 A7 8C C0 82 F0 "
       "89 7A 82 A6 82 DC 82 B5 82 BD"},
      {"date out of range", messages::DateOutOfRange(),
       "93 FA 95 74 82 C9 95 CF 8A B7 82 C5 82 AB 82 C8 82 A2 92 6C 82 AA 93 6E 82 B3 82 EA 82 DC "
       "82 B5 82 BD"},
      {"tab index out of range", messages::TabIndexOutOfRange(),
       "83 5E 83 75 83 43 83 93 83 66 83 62 83 4E 83 58 82 AA 94 CD 88 CD 82 F0 92 B4 82 A6 82 C4 "
       "82 A2 82 DC 82 B7"},
      // These two are shown from UTF-8; a replaced box is handed them converted.
      {"out of memory", text::Utf8ToSjis(messages::OutOfMemoryUtf8()),
       "83 81 83 82 83 8A 82 AA 95 73 91 AB 82 B5 82 C4 82 A2 82 DC 82 B7"},
      {"unknown error", text::Utf8ToSjis(messages::UnknownErrorUtf8()),
       "8C B4 88 F6 95 73 96 BE 82 CC 83 47 83 89 81 5B 82 AA 94 AD 90 B6 82 B5 82 DC 82 B5 82 BD"},
  };
  for (const Row& row : rows) EXPECT_EQ(Hex(row.message), row.bytes) << row.name;
}

// The text quoted goes in whole, its bytes as they are, a "%s" of its own too.
TEST(Messages, AQuotedTextKeepsItsBytes) {
  EXPECT_EQ(text::SjisToUtf8(messages::NotAnInteger("")), "'' は整数ではありません");
  EXPECT_EQ(messages::NotAnInteger("\x82\xA0%s\xFF"),
            "'\x82\xA0%s\xFF'" + messages::NotAnInteger("").substr(2));
}

// The lines written to a terminal, with the program's name as it was called,
// in English and in Japanese: each says the same in both.
TEST(Messages, TheTerminalLinesSayWhatWentWrongAndWhatToDo) {
  struct Row {
    const char* name;
    std::string line;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {"version", std::string(messages::VersionLine()), "Calendar 2.0"},
      {"unknown option", messages::UnknownOptionLine(false, "calendar", "--frob"),
       "calendar: unknown option --frob (calendar --help lists the options)"},
      {"unknown option, Japanese", messages::UnknownOptionLine(true, "calendar", "--frob"),
       "calendar: 認識できないオプション --frob です（オプションの一覧は calendar --help "
       "で表示できます）"},
      {"unknown visual", messages::UnknownVisualLine(false, "Calendar", "12345"),
       "Calendar: -visual 12345 names no visual of the X display's screen (xdpyinfo lists them)"},
      {"unknown visual, Japanese", messages::UnknownVisualLine(true, "Calendar", "12345"),
       "Calendar: -visual 12345 に当たるビジュアルは X ディスプレイの画面にありません"
       "（一覧は xdpyinfo で表示できます）"},
      {"no display", messages::NoDisplayLine(false, "Calendar"),
       "Calendar: no display is available (DISPLAY and WAYLAND_DISPLAY are unset or cannot be "
       "opened); run it from a desktop session."},
      {"no display, Japanese", messages::NoDisplayLine(true, "Calendar"),
       "Calendar: 使えるディスプレイがありません（DISPLAY と WAYLAND_DISPLAY が設定されていない"
       "か、開けません）。デスクトップのセッションから起動してください。"},
      {"no converter", std::string(messages::ConverterMissing()),
       "iconv cannot convert between CP932 and UTF-8"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.line, row.expected) << row.name;
}

// --help's own text, in either language, with the key list between its
// "keys" heading and the environment it reads.
TEST(Messages, UsageHoldsTheKeysInTheirPlace) {
  const std::string english = messages::Usage(false, "  KEYS\n");
  EXPECT_TRUE(english.starts_with("Usage: Calendar [Qt option ...]\n"));
  EXPECT_NE(english.find("\nKeys:\n  KEYS\n\nEnvironment:\n"), std::string::npos);
  EXPECT_TRUE(english.ends_with("\nSee man Calendar.\n"));
  const std::string japanese = messages::Usage(true, "  キー\n");
  EXPECT_TRUE(japanese.starts_with("使い方: Calendar [Qt のオプション ...]\n"));
  EXPECT_NE(japanese.find("\nキー:\n  キー\n\n環境変数:\n"), std::string::npos);
  EXPECT_TRUE(japanese.ends_with("\n詳しくは man Calendar を参照してください。\n"));
}

}  // namespace
