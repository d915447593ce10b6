// What the command line asks for: help, the version, an unknown option, or a
// run with Qt's own options left to Qt.
#include "platform/system/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/system/keys.h"
#include "support/row_names.h"

namespace {

using Request = platform::CommandLine::Request;

// One command line and what must be read from it; the program's name is added by the test.
struct CommandLineCase {
  const char* name;
  std::vector<const char*> arguments;  // after the program's name
  Request request;
  // Left empty for the other requests, where the test then checks that no option is reported.
  const char* unknown = "";  // the option reported, for UnknownOption
};

// Lets GoogleTest name the row in a failure message instead of dumping its bytes.
void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

class ReadCommandLine : public testing::TestWithParam<CommandLineCase> {};

// Puts the program's name in front of the row's arguments and reads the result. The array has no
// null at its end here, so the count alone marks where it stops.
TEST_P(ReadCommandLine, Request) {
  const CommandLineCase& row = GetParam();
  std::vector<const char*> argv = {"/usr/bin/Calendar"};
  argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
  const platform::CommandLine line =
      platform::ReadCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(line.request, row.request);
  EXPECT_EQ(line.unknownOption, row.unknown);
}

// Arguments are read from left to right and the first request decides: "--version --help" asks for
// the version, "--frob --help" reports --frob. A Qt option that takes a value uses up the next
// argument whatever it looks like, so the --frob after -qwindowtitle is a window title. For the
// same reason a double dash in that place does not end the options, and a --frob after it is still
// reported. Qt's options may have one or two dashes, but --version needs two.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadCommandLine,
    testing::Values(
        CommandLineCase{"no arguments", {}, Request::Run},
        CommandLineCase{"help", {"--help"}, Request::Help},
        CommandLineCase{"short help", {"-h"}, Request::Help},
        CommandLineCase{"version", {"--version"}, Request::Version},
        CommandLineCase{"platform for Qt", {"-platform", "xcb"}, Request::Run},
        CommandLineCase{"platform with two dashes", {"--platform", "offscreen"}, Request::Run},
        CommandLineCase{"platform without a value", {"-platform"}, Request::Run},
        CommandLineCase{"display style and session",
                        {"-display", ":1", "-style", "fusion", "-session", "1a2b"},
                        Request::Run},
        CommandLineCase{"Qt flags and values after an equals sign",
                        {"-reverse", "--nograb", "-style=fusion"},
                        Request::Run},
        CommandLineCase{
            "a Qt option's value is no option", {"-qwindowtitle", "--frob"}, Request::Run},
        CommandLineCase{"help after Qt options", {"-platform", "xcb", "--help"}, Request::Help},
        CommandLineCase{"plain arguments are ignored", {"notes.txt", "-"}, Request::Run},
        CommandLineCase{"unknown long option", {"--frob"}, Request::UnknownOption, "--frob"},
        CommandLineCase{"unknown short option", {"-x"}, Request::UnknownOption, "-x"},
        CommandLineCase{
            "help with a value is unknown", {"--help=all"}, Request::UnknownOption, "--help=all"},
        CommandLineCase{
            "single dash version is unknown", {"-version"}, Request::UnknownOption, "-version"},
        CommandLineCase{
            "the first request counts", {"--frob", "--help"}, Request::UnknownOption, "--frob"},
        CommandLineCase{"version before help", {"--version", "--help"}, Request::Version},
        CommandLineCase{"an unknown option after Qt's",
                        {"-platform", "xcb", "--sync"},
                        Request::UnknownOption,
                        "--sync"},
        CommandLineCase{"X11 visual for Qt", {"-visual", "0x21"}, Request::Run},
        CommandLineCase{"a lone double dash", {"--"}, Request::Run},
        CommandLineCase{"nothing after a double dash is an option",
                        {"--", "--frob", "--help", "-platform", "offscreen"},
                        Request::Run},
        CommandLineCase{"help before a double dash", {"-reverse", "--help", "--"}, Request::Help},
        CommandLineCase{"a double dash as a Qt option's value ends nothing",
                        {"-qwindowtitle", "--", "--frob"},
                        Request::UnknownOption,
                        "--frob"},
        CommandLineCase{"three dashes are no double dash", {"---"}, Request::UnknownOption, "---"}),
    RowName{});

struct OptionsEndCase {
  const char* name;
  std::vector<const char*> arguments;  // after the program's name
  // The double dash itself is dropped along with everything after it.
  std::vector<const char*> forQt;      // what Qt is given after the program's name
};

void PrintTo(const OptionsEndCase& row, std::ostream* out) { *out << row.name; }

class EndArgumentsAtOptionsEnd : public testing::TestWithParam<OptionsEndCase> {};

// Builds an argument array like the one main receives, has it cut at the double dash and reads
// back what is left. For "-reverse -- -platform offscreen" the count goes from 5 to 2: the
// program's name and -reverse.
TEST_P(EndArgumentsAtOptionsEnd, QtSeesNothingFromTheDoubleDashOn) {
  const OptionsEndCase& row = GetParam();
  // Holds the characters the pointers in argv refer to, in writable form as main's arguments are.
  // It must not grow or change once those pointers are taken.
  std::vector<std::string> texts = {"/usr/bin/Calendar"};
  texts.insert(texts.end(), row.arguments.begin(), row.arguments.end());
  std::vector<char*> argv;
  // Taken by reference, since pointers into a copy would dangle as soon as the loop moved on.
  for (std::string& text : texts) argv.push_back(text.data());
  // The array main receives ends in a null pointer that argc does not count.
  argv.push_back(nullptr);
  int argc = static_cast<int>(texts.size());
  platform::EndArgumentsAtOptionsEnd(argc, argv.data());
  // Read up to the count as it stands after the call, which shortens it in place.
  std::vector<std::string> seen(argv.begin() + 1, argv.begin() + argc);
  EXPECT_EQ(seen, std::vector<std::string>(row.forQt.begin(), row.forQt.end()));
  // The null has to move with the end: code that walks argv to the null without looking at argc
  // must stop at the same place.
  EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
}

// A double dash that is the value of -qwindowtitle ends nothing, so that row keeps all its
// arguments. This is the rule ReadCommandLine follows, and the two have to agree on where the
// options end.
INSTANTIATE_TEST_SUITE_P(
    Rows, EndArgumentsAtOptionsEnd,
    testing::Values(OptionsEndCase{"no double dash",
                                   {"-platform", "xcb", "notes.txt"},
                                   {"-platform", "xcb", "notes.txt"}},
                    OptionsEndCase{"a lone double dash", {"--"}, {}},
                    OptionsEndCase{"Qt's options after a double dash",
                                   {"-reverse", "--", "-platform", "offscreen"},
                                   {"-reverse"}},
                    OptionsEndCase{"only the first double dash counts", {"--", "--"}, {}},
                    OptionsEndCase{"a double dash as a Qt option's value",
                                   {"-qwindowtitle", "--", "-reverse"},
                                   {"-qwindowtitle", "--", "-reverse"}}),
    RowName{});

// The values of Qt's options the program looks at before Qt starts (the
// -visual check): the last of each before the options end, with one or two
// dashes, and nothing for an option left without its value.
TEST(ReadCommandLine, KeepsTheValuesOfVisualDisplayAndPlatform) {
  struct Row {
    const char* name;
    std::vector<const char*> arguments;
    // An absent value is distinct from an empty one. Values are kept as text just as given, so
    // "0x22" is not turned into a number here.
    std::optional<std::string> visual, display, platform;
  };
  // In "-display -visual -visual 12" the first -visual is the value of -display and only the
  // second is an option, which then takes 12. Looking for the name alone, without skipping values,
  // would get both wrong.
  const std::vector<Row> rows = {
      {"none given", {"-reverse"}, {}, {}, {}},
      {"all three",
       {"-visual", "0x21", "--display", ":1", "-platform", "xcb"},
       "0x21",
       ":1",
       "xcb"},
      {"the last one counts", {"-visual", "33", "--visual", "0x22"}, "0x22", {}, {}},
      {"a value that reads like an option",
       {"-display", "-visual", "-visual", "12"},
       "12",
       "-visual",
       {}},
      {"an option at the end has no value", {"-visual"}, {}, {}, {}},
      {"after a double dash nothing counts", {"--", "-visual", "12345"}, {}, {}, {}},
      {"another option's value is none of them", {"-qwindowtitle", "-visual"}, {}, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<const char*> argv = {"/usr/bin/Calendar"};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    const platform::CommandLine line =
        platform::ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    // An option left without its value is still a run and not an unknown option.
    EXPECT_EQ(line.request, Request::Run);
    EXPECT_EQ(line.visual, row.visual);
    EXPECT_EQ(line.display, row.display);
    EXPECT_EQ(line.platform, row.platform);
  }
}

// Looks for key phrases instead of the whole text, so the wording around them can change while
// every setting and variable named here stays documented.
TEST(CommandLineTexts, UsageSaysWhatTheProgramIsWhereItsFileLivesAndWhatItReads) {
  const std::string usage = platform::UsageText();
  for (const char* part :
       {"Usage: Calendar", "age calculator", "Calendar.ini in the current directory",
        "-platform NAME", "--version", "Ctrl+Tab", "LC_TIME", "DISPLAY", "WAYLAND_DISPLAY",
        "XDG_SESSION_TYPE", "QT_QPA_PLATFORM", "NO_AT_BRIDGE", "CALENDAR_REPORT_FIRST_FRAME"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // A closing newline keeps the shell's prompt off the last line of the help.
  EXPECT_EQ(usage.back(), '\n');
}

// The messages locale is the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty; --help is Japanese when it names Japanese in UTF-8 (or
// no codeset), English otherwise.
TEST(CommandLineTexts, HelpSpeaksJapaneseInAJapaneseMessagesLocale) {
  struct Row {
    const char* name;
    // In these three fields a null pointer stands for a variable that is not set and "" for one
    // set to nothing; both must let the next variable decide.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool japanese;
  };
  // The language has to be exactly "ja", so "jam" and "jv_ID" are not Japanese although they begin
  // alike. The first variable with a value settles the matter even when it is not Japanese: LC_ALL
  // "C" gives English with both others Japanese.
  const Row rows[] = {
      {"nothing set", nullptr, nullptr, nullptr, false},
      {"LANG ja_JP.UTF-8", nullptr, nullptr, "ja_JP.UTF-8", true},
      {"LANG ja_JP.utf8", nullptr, nullptr, "ja_JP.utf8", true},
      {"LANG ja alone", nullptr, nullptr, "ja", true},
      {"LANG ja_JP with no codeset", nullptr, nullptr, "ja_JP", true},
      {"LANG ja_JP.UTF-8@modifier", nullptr, nullptr, "ja_JP.UTF-8@x", true},
      {"LANG ja_JP.eucJP: not UTF-8", nullptr, nullptr, "ja_JP.eucJP", false},
      {"LANG C.UTF-8", nullptr, nullptr, "C.UTF-8", false},
      {"LANG jv_ID (Javanese)", nullptr, nullptr, "jv_ID.UTF-8", false},
      {"LANG jam (not ja)", nullptr, nullptr, "jam", false},
      {"LC_MESSAGES before LANG", nullptr, "en_US.UTF-8", "ja_JP.UTF-8", false},
      {"LC_MESSAGES Japanese, LANG English", nullptr, "ja_JP.UTF-8", "en_US.UTF-8", true},
      {"LC_ALL before both", "C", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
      {"LC_ALL Japanese", "ja_JP.UTF-8", "C", "C", true},
      {"an empty LC_ALL counts as unset", "", nullptr, "ja_JP.UTF-8", true},
      {"an empty LC_MESSAGES counts as unset", nullptr, "", "ja_JP.UTF-8", true},
  };
  for (const Row& row : rows) {
    // The values are passed as arguments, so this test leaves the environment alone. All three
    // have the same type and their order is their rank, so swapping two would compile without
    // complaint.
    EXPECT_EQ(platform::JapaneseMessages(row.lcAll, row.lcMessages, row.lang), row.japanese)
        << row.name;
  }
}

// An unknown option is reported in the language --help speaks: the one line on
// standard error follows the messages locale of the environment, not only of
// the function's arguments.
TEST(CommandLineTexts, AnUnknownOptionIsReportedInTheMessagesLocalesLanguage) {
  struct Row {
    const char* name;
    // Here LANG comes before LC_MESSAGES, the reverse of the order in the table of the test above.
    const char* lang;
    const char* lcMessages;
    bool japanese;
    const char* line;
  };
  const Row rows[] = {
      {"LANG ja_JP.UTF-8", "ja_JP.UTF-8", nullptr, true,
       "Calendar: 認識できないオプション --frob です（オプションの一覧は Calendar --help "
       "で表示できます）\n"},
      {"LC_MESSAGES English over LANG ja_JP.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8", false,
       "Calendar: unknown option --frob (Calendar --help lists the options)\n"},
      {"LANG C.UTF-8", "C.UTF-8", nullptr, false,
       "Calendar: unknown option --frob (Calendar --help lists the options)\n"},
  };
  const char* argv[] = {"/usr/bin/Calendar", "--frob", nullptr};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // LC_ALL outranks both variables the rows set, so a value inherited from the shell would
    // decide every row.
    unsetenv("LC_ALL");
    setenv("LANG", row.lang, 1);
    if (row.lcMessages != nullptr) {
      setenv("LC_MESSAGES", row.lcMessages, 1);
    } else {
      // Needed because variables outlive a row: the LANG C.UTF-8 row would otherwise still have
      // the en_US.UTF-8 of the row before it.
      unsetenv("LC_MESSAGES");
    }
    EXPECT_EQ(platform::MessagesInJapanese(), row.japanese);
    // Capturing starts just before the call and ends just after it, so the comparison covers
    // exactly what the answer printed, final newline included.
    testing::internal::CaptureStderr();
    // The count of 2 leaves out the closing null. The returned status is 2, the usual exit code
    // for wrong usage, and a result without a value would fail the check below.
    const std::optional<int> status = platform::AnswerCommandLine(2, argv);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.line);
    EXPECT_EQ(status, 2);
  }
  // The environment belongs to the whole process, so the last row's values would otherwise reach
  // the tests that run after this one.
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
}

// Both languages list every key of the table, and the Japanese help says the
// same things as the English one.
TEST(CommandLineTexts, HelpListsTheKeyTableInBothLanguages) {
  const std::string english = platform::UsageText(false);
  const std::string japanese = platform::UsageText(true);
  // Guards against both calls giving the same language, which the searches for shared names such
  // as Calendar.ini would not notice.
  EXPECT_NE(japanese, english);
  for (const char* part : {"使い方: Calendar", "年齢計算", "Calendar.ini", "-platform NAME",
                           "--version", "キー:", "LC_TIME", "LC_MESSAGES", "DISPLAY",
                           "QT_QPA_PLATFORM", "NO_AT_BRIDGE", "CALENDAR_REPORT_FIRST_FRAME"}) {
    EXPECT_NE(japanese.find(part), std::string::npos) << part;
  }
  const auto table = platform::KeyTable();
  // With an empty table the loop below would check nothing and pass.
  ASSERT_FALSE(table.empty());
  for (const platform::KeyRow& row : table) {
    for (const std::string& text : {row.id, row.where, row.whereJa, row.keys, row.does, row.doesJa})
      EXPECT_FALSE(text.empty()) << "a row of keys.tsv lacks a column: " << row.id;
    // The help must join keys and place exactly like this: a space and ASCII brackets in English,
    // full-width brackets without a space in Japanese. Changing either layout means changing these
    // searches.
    EXPECT_NE(english.find(row.keys + " (" + row.where + ")"), std::string::npos) << row.id;
    EXPECT_NE(japanese.find(row.keys + "（" + row.whereJa + "）"), std::string::npos) << row.id;
  }
  // Splits each help text at its newlines and measures every line as a terminal shows it, so that
  // neither language wraps in a window 80 columns wide.
  for (const std::string& help : {english, japanese}) {
    std::size_t start = 0;
    while (start < help.size()) {
      const std::size_t end = help.find('\n', start);
      const std::string line = help.substr(start, end - start);
      // Wide characters take two columns, and are three bytes of UTF-8 each.
      std::size_t columns = 0;
      for (const char c : line) {
        // Plain char may be signed, and then a byte such as 0xE3 would be negative and pass for
        // ASCII in the comparison below.
        const auto byte = static_cast<unsigned char>(c);
        // An ASCII byte counts one column, the first byte of a longer sequence two, and its
        // continuation bytes (0x80 to 0xBF) none. "キー:" is E3 82 AD, E3 83 BC, 3A, which gives 2 +
        // 2 + 1 = 5 columns for seven bytes. Any character outside ASCII thus counts as wide.
        columns += byte < 0x80 ? 1 : (byte & 0xC0) != 0x80 ? 2 : 0;
      }
      EXPECT_LE(columns, 80u) << line;
      start = end + 1;
    }
  }
}

}  // namespace
