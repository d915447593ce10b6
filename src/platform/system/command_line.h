// The program's own command-line options, read before Qt starts.
//
// --help (or -h) and --version are answered on standard output with status 0,
// before any window system is opened or any file read or written, so they
// work without a display and leave the current directory alone. The options
// Qt reads for every program (-platform NAME, -display NAME, -style NAME …,
// each also with two dashes) are left to Qt, their values included. Anything
// else that looks like an option is reported on standard error in one line,
// with status 2. A lone "--" ends the options: what follows is no option, to
// the program or to Qt (which would otherwise read its options wherever they
// stand). The program takes no other arguments; they are ignored, as Qt
// ignores them, before "--" and after it alike.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct CommandLine {
  enum class Request { Run, Help, Version, UnknownOption };
  Request request = Request::Run;
  std::string unknownOption;  // the first one, for UnknownOption
  // For Run: the index of the "--" that ends the options (argc when there is
  // none), so the count of arguments Qt is to see, the program's name
  // included.
  int optionsEnd = 0;
  // For Run: the values of the last -visual, -display and -platform (or the
  // same with two dashes) before the options end, as Qt reads them.
  std::optional<std::string> visual;
  std::optional<std::string> display;
  std::optional<std::string> platform;
};

// The request the arguments make; the first of --help, --version or an
// unknown option counts.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// Hides the "--" that ends the options, and everything after it, from Qt:
// argc becomes the count before it (argv[argc] null, as after the last
// argument).
void EndArgumentsAtOptionsEnd(int& argc, char** argv);

// Whether the terminal's messages (--help, the unknown option, the no-display
// and the -visual lines) speak Japanese: the messages locale, the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty (as POSIX orders
// them), names the language ja in UTF-8 or with no codeset.
// packaging/japanese-messages.sh is the same rule in sh, for scripts/run and
// the launcher.
bool JapaneseMessages(const char* lcAll, const char* lcMessages, const char* lang);

// JapaneseMessages for this process's environment.
bool MessagesInJapanese();

// What --help prints (UTF-8), in Japanese or in English: its text
// (text::messages::Usage) around the key table's list.
std::string UsageText(bool japanese = false);

// Answers --help, --version or an unknown option (text::messages'
// VersionLine and UnknownOptionLine) and returns the exit status (1 when
// standard output cannot be written); nothing when the program is to run.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv);

}  // namespace platform
