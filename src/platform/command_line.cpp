/*
 * Sorts the program's arguments into a request and acts on it before the window opens.
 * ReadCommandLine only classifies, changing nothing, and the first argument that settles the
 * matter wins. AnswerCommandLine prints what was asked for and gives an exit code, or nothing when
 * the program is to run. EndArgumentsAtOptionsEnd repeats the same reading and cuts the caller's
 * argument list at "--", so both agree on where the options end.
 */
#include "platform/command_line.h"

#include <cstdio>
#include <string_view>

#include "platform/application.h"

namespace platform {
namespace {

// Qt's options for every program (QGuiApplication, QApplication and the X11
// platform), without their leading dash. These take the next argument as
// their value.
constexpr std::string_view kQtOptionsWithValue[] = {
    // QGuiApplication
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session",
    // QApplication
    "style", "stylesheet",
    // the X11 platform ("visual" takes an X visual's id)
    "display", "name", "geometry", "icon", "title", "visual"};
// These take none, or their value after "=".
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb",
                                         "testability"};
// Matched as prefixes, "=" included: "-style=x" passes, while "-styled" is reported as unknown.
constexpr std::string_view kQtOptionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};

template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N]) {
  for (std::string_view n : names) {
    if (name == n) return true;
  }
  return false;
}

template <std::size_t N>
bool StartsWithOneOf(std::string_view name, const std::string_view (&prefixes)[N]) {
  for (std::string_view p : prefixes) {
    // substr stops at the end of a name shorter than the prefix, so such a name merely compares
    // unequal.
    if (name.substr(0, p.size()) == p) return true;
  }
  return false;
}

}  // namespace

// Reads from left to right and stops at the first deciding argument: "-x --help" reports "-x",
// "--version --help" gives the version. For Run, optionsEnd is the index of "--", or argc when
// there is none.
CommandLine ReadCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return {CommandLine::Request::Help, {}};
    if (arg == "--version") return {CommandLine::Request::Version, {}};
    if (arg == "--") return {CommandLine::Request::Run, {}, i};
    if (arg.size() < 2 || arg[0] != '-') continue;  // not an option ("-" included)
    // Qt takes "--x" for "-x".
    const std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    if (OneOf(name, kQtOptionsWithValue)) {
      // Skipping it keeps "-title --help" from printing the help, and "-title --" from ending the
      // options. A missing value is no error here: the loop just ends.
      ++i;  // its value, whatever it reads
      continue;
    }
    if (OneOf(name, kQtFlags) || StartsWithOneOf(name, kQtOptionsWithEquals)) continue;
    return {CommandLine::Request::UnknownOption, std::string(arg)};
  }
  return {CommandLine::Request::Run, {}, argc};
}

// Takes argc by reference and shortens the list in place. With "Calendar -reverse -- a", argc goes
// from 4 to 2 and argv[2], which held "--", becomes null.
void EndArgumentsAtOptionsEnd(int& argc, char** argv) {
  const CommandLine line = ReadCommandLine(argc, argv);
  // Without "--" optionsEnd equals argc, and there is nothing to cut.
  if (line.request != CommandLine::Request::Run || line.optionsEnd >= argc) return;
  argc = line.optionsEnd;
  // Keeps the rule that argv ends with a null pointer at argv[argc].
  argv[argc] = nullptr;
}

std::string VersionLine() { return "Calendar 2.0"; }

std::string UnknownOptionLine(const std::string& programName, const std::string& option) {
  return programName + ": unknown option " + option + " (" + programName +
         " --help lists the options)";
}

std::string UsageText() {
  return R"(Usage: Calendar [Qt option ...]
       Calendar --help | --version

A month calendar and an age calculator with Japanese eras, in one window
(カレンダー Virsion 2.0). Its settings - where the window opens and on which
page - live in Calendar.ini in the current directory: read at every start,
made there by the first start, written by 設定更新. (The desktop menu's
launcher calendar-ja runs it in ~/.config/calendar-ja.)

Options:
  -h, --help          print this help and exit
  --version           print the version and exit
  -platform NAME      the window system interface: xcb (X11) or wayland
  -display NAME       the X display
  and Qt's other options, such as -style NAME, -platformtheme NAME, -reverse
  --                  end the options: what follows is ignored, also by Qt

Keys: Ctrl+Tab and Ctrl+Shift+Tab the next and previous page, Return on the
grid the date text, Ctrl+Q or Ctrl+W close the window.

Environment:
  LC_ALL, LC_TIME, LANG  the locale for dates: today's date is read in its
                         short form as year/month/day (LC_TIME=ja_JP.UTF-8)
  DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE
                         the display; in a Wayland session with XWayland the
                         program runs on X11, so that it can place its window
  QT_QPA_PLATFORM        the window system interface, as -platform
  NO_AT_BRIDGE           set to 1 when unset, so that screen readers see the
                         whole window under Qt's GTK theme
  CALENDAR_REPORT_FIRST_FRAME
                         print the first frame's time and exit (benchmarks)

See man Calendar.
)";
}

// No value means the program should go on; otherwise the result is the exit code: 0 when the text
// was written, 1 when writing failed, 2 for an unknown option.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
  const CommandLine line = ReadCommandLine(argc, argv);
  std::string out;
  switch (line.request) {
    case CommandLine::Request::Run: return std::nullopt;
    case CommandLine::Request::UnknownOption: {
      // An absent or empty argv[0] falls back to "Calendar", so the message always has a name to
      // start with.
      const std::string message =
          UnknownOptionLine(
              ApplicationTitle(argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? argv[0]
                                                                                  : "Calendar"),
              line.unknownOption) +
          "\n";
      std::fputs(message.c_str(), stderr);
      return 2;
    }
    case CommandLine::Request::Help: out = UsageText(); break;
    case CommandLine::Request::Version: out = VersionLine() + "\n"; break;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  // fwrite may only fill the buffer, so an error such as a full disk can first show in the flush.
  // The flush stands first in the condition and so runs even after a short write.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace platform
