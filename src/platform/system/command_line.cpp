#include "platform/system/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/system/application.h"
#include "platform/system/keys.h"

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
    if (name.substr(0, p.size()) == p) return true;
  }
  return false;
}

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
  if (line.request != CommandLine::Request::Run || line.optionsEnd >= argc) return;
  argc = line.optionsEnd;
  argv[argc] = nullptr;
}

std::string VersionLine() { return "Calendar 2.0"; }

std::string UnknownOptionLine(const std::string& programName, const std::string& option) {
  return programName + ": unknown option " + option + " (" + programName +
         " --help lists the options)";
}

bool JapaneseMessages(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* name = "";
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
  std::string codeset(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
  for (char& c : codeset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The texts are UTF-8: under another codeset (eucJP, SJIS) they would be
  // unreadable, and the English ones are not.
  return codeset == "utf-8" || codeset == "utf8";
}

std::string UsageText(bool japanese) {
  // Options that ReadCommandLine takes go into both lists.
  if (japanese) {
    return R"(使い方: Calendar [Qt のオプション ...]
        Calendar --help | --version

年号つきの月めくりカレンダーと年齢計算を一つのウィンドウにまとめたプログラム
です（カレンダー Virsion 2.0）。設定（ウィンドウを開く位置と最初のページ）は
今いるディレクトリの Calendar.ini にあり、起動のたびに読み、最初の起動が
そこに作り、設定更新 が書きます（デスクトップのメニューのランチャー
calendar-ja は ~/.config/calendar-ja で起動します）。

オプション:
  -h, --help          この説明を表示して終わる
  --version           版を表示して終わる
  -platform NAME      ウィンドウシステムとのつなぎ: xcb (X11) または wayland
  -display NAME       X のディスプレイ
  ほかに Qt のオプション（-style NAME、-platformtheme NAME、-reverse など）
  --                  オプションの終わり: 後ろは Qt も含めて無視する

キー:
)" + KeysHelp(true) +
           R"(
環境変数:
  LC_ALL, LC_TIME, LANG  日付のロケール: 今日の日付をその短い形式から
                         年/月/日 の順に読む（LC_TIME=ja_JP.UTF-8）
  LC_ALL, LC_MESSAGES, LANG
                         この説明の言語（最初に設定されているもの。日本語なら
                         日本語、それ以外は英語）
  DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE
                         ディスプレイ。XWayland のある Wayland セッションでは、
                         ウィンドウを置けるように X11 で動く
  QT_QPA_PLATFORM        ウィンドウシステムとのつなぎ（-platform と同じ）
  NO_AT_BRIDGE           未設定なら 1 にする。Qt の GTK テーマの下でもスクリーン
                         リーダーにウィンドウ全体が見えるように
  CALENDAR_REPORT_FIRST_FRAME
                         最初の描画の時刻を表示して終わる（ベンチマーク用）

詳しくは man Calendar を。
)";
  }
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

Keys:
)" + KeysHelp(false) +
         R"(
Environment:
  LC_ALL, LC_TIME, LANG  the locale for dates: today's date is read in its
                         short form as year/month/day (LC_TIME=ja_JP.UTF-8)
  LC_ALL, LC_MESSAGES, LANG
                         the language of this help (the first one set):
                         Japanese in a Japanese locale, English otherwise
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

std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
  const CommandLine line = ReadCommandLine(argc, argv);
  std::string out;
  switch (line.request) {
    case CommandLine::Request::Run: return std::nullopt;
    case CommandLine::Request::UnknownOption: {
      const std::string message =
          UnknownOptionLine(
              ApplicationTitle(argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? argv[0]
                                                                                  : "Calendar"),
              line.unknownOption) +
          "\n";
      std::fputs(message.c_str(), stderr);
      return 2;
    }
    case CommandLine::Request::Help:
      out = UsageText(
          JapaneseMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
      break;
    case CommandLine::Request::Version: out = VersionLine() + "\n"; break;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace platform
