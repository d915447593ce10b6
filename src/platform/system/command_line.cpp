/*
 * Sorts the arguments in one pass from left to right into Qt's options, the program's own and
 * unknown ones, and answers those that end the run. ReadCommandLine does the parsing for both
 * AnswerCommandLine, which turns the request into output and an exit status, and
 * EndArgumentsAtOptionsEnd, which cuts the arguments, so the two agree on where the options stop.
 * The messages' language comes from the environment alone.
 */
#include "platform/system/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/system/application.h"
#include "platform/system/keys.h"
#include "text/messages.h"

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
// Matched with the "=" included: "style=x" is complete in itself, while a bare "style" is in the
// first table and takes the next argument.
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
    // substr stops at the end of a name shorter than the prefix, so the two then just compare
    // unequal.
    if (name.substr(0, p.size()) == p) return true;
  }
  return false;
}

// Starts from a fresh CommandLine, so display, visual and platform values read before the deciding
// argument are dropped.
CommandLine Asking(CommandLine::Request request, std::string unknownOption = {}) {
  CommandLine line;
  line.request = request;
  line.unknownOption = std::move(unknownOption);
  return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  line.optionsEnd = argc;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Asking(CommandLine::Request::Help);
    if (arg == "--version") return Asking(CommandLine::Request::Version);
    if (arg == "--") {
      line.optionsEnd = i;
      return line;
    }
    if (arg.size() < 2 || arg[0] != '-') continue;  // not an option ("-" included)
    // Qt takes "--x" for "-x".
    const std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    // Stepping over the value keeps it from being read as an option: in "-title --help" the title
    // is "--help" and no help is printed, and in "-title --" the options go on.
    if (OneOf(name, kQtOptionsWithValue)) {
      // Its value, whatever it reads; Qt reads one only where there is one.
      if (++i >= argc || argv[i] == nullptr) continue;
      if (name == "visual") line.visual = argv[i];
      if (name == "display") line.display = argv[i];
      if (name == "platform") line.platform = argv[i];
      continue;
    }
    if (OneOf(name, kQtFlags) || StartsWithOneOf(name, kQtOptionsWithEquals)) continue;
    return Asking(CommandLine::Request::UnknownOption, std::string(arg));
  }
  return line;
}

void EndArgumentsAtOptionsEnd(int& argc, char** argv) {
  const CommandLine line = ReadCommandLine(argc, argv);
  // Past this test optionsEnd is the index of a real "--", so the null below overwrites that entry
  // and stays inside the array. With prog, -style, x, --, y, argc goes from 5 to 3 and argv[3]
  // becomes null.
  if (line.request != CommandLine::Request::Run || line.optionsEnd >= argc) return;
  argc = line.optionsEnd;
  argv[argc] = nullptr;
}

bool JapaneseMessages(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* name = "";
  // The first non-empty variable decides alone: LC_ALL=C gives English even when LANG is
  // ja_JP.UTF-8. With none set the name stays empty, which is English too.
  for (const char* variable : {lcAll, lcMessages, lang}) {
    if (variable != nullptr && *variable != '\0') {
      name = variable;
      break;
    }
  }
  // language[_territory][.codeset][@modifier]
  const std::string_view locale = name;
  const std::size_t languageEnd = locale.find_first_of("_.@");
  if (locale.substr(0, languageEnd) != "ja") return false;
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return true;
  // In "ja_JP.eucJP@x" the dot is at 5 and the "@" at 11, so 5 characters are taken, "eucJP".
  // Without an "@" the count is huge and substr cuts it at the end of the name.
  std::string codeset(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
  for (char& c : codeset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The texts are UTF-8: under another codeset (eucJP, SJIS) they would be
  // unreadable, and the English ones are not.
  return codeset == "utf-8" || codeset == "utf8";
}

bool MessagesInJapanese() {
  return JapaneseMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string UsageText(bool japanese) { return text::messages::Usage(japanese, KeysHelp(japanese)); }

std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
  const CommandLine line = ReadCommandLine(argc, argv);
  std::string out;
  switch (line.request) {
    case CommandLine::Request::Run: return std::nullopt;
    case CommandLine::Request::UnknownOption: {
      // The title is made from argv[0], as Qt has not started and cannot give the executable's
      // path yet.
      const std::string message =
          text::messages::UnknownOptionLine(
              MessagesInJapanese(),
              ApplicationTitle(argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? argv[0]
                                                                                  : "Calendar"),
              line.unknownOption) +
          "\n";
      std::fputs(message.c_str(), stderr);
      return 2;
    }
    case CommandLine::Request::Help: out = UsageText(MessagesInJapanese()); break;
    case CommandLine::Request::Version:
      out = std::string(text::messages::VersionLine()) + "\n";
      break;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  // The flush comes first in the condition so that it runs even after a short write; output still
  // in the buffer may fail only here.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace platform
