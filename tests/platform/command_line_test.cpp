// What the command line asks for: help, the version, an unknown option, or a
// run with Qt's own options left to Qt.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/row_names.h"

namespace {

using Request = platform::CommandLine::Request;

// One command line and the outcome expected from it. Rows that give no fourth value expect an
// empty unknown option, so they also check that nothing is reported by mistake.
struct CommandLineCase {
  const char* name;
  std::vector<const char*> arguments;  // after the program's name
  Request request;
  const char* unknown = "";  // the option reported, for UnknownOption
};

void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

class ReadCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ReadCommandLine, Request) {
  const CommandLineCase& row = GetParam();
  // The program's own path comes first, as in main, and must not be read as an argument.
  std::vector<const char*> argv = {"/usr/bin/Calendar"};
  argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
  const platform::CommandLine line =
      platform::ReadCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(line.request, row.request);
  EXPECT_EQ(line.unknownOption, row.unknown);
}

// Reading goes left to right and the first help, version or unknown option settles the request.
// Qt's options are accepted with one dash or two, and one that takes a value uses up the next
// argument: in "-qwindowtitle --frob" the second word is a title, so the result is Run. A value
// missing at the end is no error here. The program's own options must match exactly, which makes
// "-version" and "--help=all" unknown. Words without a leading dash, and a lone "-", are skipped.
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
                        "--sync"}),
    RowName{});

// The usage text is searched for fragments, so its wording and layout may change as long as these
// names stay in it. The version and unknown option lines are compared whole.
TEST(CommandLineTexts, UsageSaysWhatTheProgramIsWhereItsFileLivesAndWhatItReads) {
  const std::string usage = platform::UsageText();
  for (const char* part :
       {"Usage: Calendar", "age calculator", "Calendar.ini in the current directory",
        "-platform NAME", "--version", "Ctrl+Tab", "LC_TIME", "DISPLAY", "WAYLAND_DISPLAY",
        "XDG_SESSION_TYPE", "QT_QPA_PLATFORM", "NO_AT_BRIDGE", "CALENDAR_REPORT_FIRST_FRAME"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // The usage text brings its own final newline, while the version and unknown option lines come
  // without one, so whoever prints those has to end the line.
  EXPECT_EQ(usage.back(), '\n');
  EXPECT_EQ(platform::VersionLine(), "Calendar 2.0");
  // The name passed in appears twice in the result, once as the prefix and once in the hint about
  // --help.
  const std::string unknown = platform::UnknownOptionLine("Calendar", "--frob");
  EXPECT_EQ(unknown, "Calendar: unknown option --frob (Calendar --help lists the options)");
}

}  // namespace
