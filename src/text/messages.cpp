/*
 * Holds the wording of the program's messages and puts the variable parts into it. Texts marked
 * `_sj` are the Shift-JIS ones that the error classes carry; the rest are plain literals. Where a
 * function takes `japanese`, the caller has already chosen the language, and nothing here looks at
 * the locale.
 */
#include "text/messages.h"

#include "text/sjis.h"

namespace text::messages {
using namespace text::literals;

namespace {

// The --help text in one language: what comes before the list of keys and
// what comes after it.
struct UsageParts {
  // Views of string literals, which last as long as the program, so neither language's text is
  // copied until Usage joins the parts.
  std::string_view beforeKeys, afterKeys;
};

// Options that platform::ReadCommandLine takes go into both languages.
constexpr UsageParts kUsageJapanese{
    R"(使い方: Calendar [Qt のオプション ...]
        Calendar --help | --version

月のカレンダーと、和暦でも生まれ年を入れられる年齢計算を、一つのウィンドウに
まとめたプログラムです（カレンダー Virsion 2.0）。設定（ウィンドウを開く位置と
最初に開くページ）は、カレントディレクトリの Calendar.ini にあります。起動の
たびに読み、ないときは最初の起動が作り、「設定更新」が書き込みます（デスクトップ
のメニューが起動するランチャー calendar-ja は、~/.config/calendar-ja で起動
します）。

オプション:
  -h, --help          この説明を表示して終了する
  --version           バージョンを表示して終了する
  -platform NAME      Qt のプラットフォームプラグイン: xcb (X11) または wayland
  -display NAME       X のディスプレイ
  ほかに Qt のオプション（-style NAME、-platformtheme NAME、-reverse など）
  --                  オプションの終わり（後ろの引数は Qt も含めて無視する）

キー:
)",
    R"(
環境変数:
  LC_ALL, LC_TIME, LANG  日付のロケール。今日の日付を、その短い日付の形式から
                         年/月/日 の順に読む（LC_TIME=ja_JP.UTF-8）
  LC_ALL, LC_MESSAGES, LANG
                         この説明と、端末に出すメッセージの言語（最初に設定
                         されているもの。日本語なら日本語、ほかは英語）
  DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE
                         ディスプレイ。XWayland のある Wayland セッションでは、
                         ウィンドウの位置を決められるように X11 で動く
  QT_QPA_PLATFORM        Qt のプラットフォームプラグイン（-platform と同じ）
  NO_AT_BRIDGE           未設定なら 1 にする。Qt の GTK テーマの下でも、
                         スクリーンリーダーにウィンドウ全体が見えるようにする
  CALENDAR_REPORT_FIRST_FRAME
                         最初の描画の時刻を表示して終了する（ベンチマーク用）

詳しくは man Calendar を参照してください。
)"};

// The first part ends with the line break after "Keys:" and the second starts with one, so a key
// list that ends in its own line break is followed by one empty line. The Japanese parts are cut
// at the same place.
constexpr UsageParts kUsageEnglish{
    R"(Usage: Calendar [Qt option ...]
       Calendar --help | --version

A month calendar and an age calculator with Japanese eras, in one window
(カレンダー Virsion 2.0). Its settings - where the window opens and on which
page - live in Calendar.ini in the current directory: read at every start,
made there by the first start, written by 設定更新. (The desktop menu's
launcher calendar-ja runs it in ~/.config/calendar-ja.)

Options:
  -h, --help          print this help and exit
  --version           print the version and exit
  -platform NAME      Qt's platform plugin: xcb (X11) or wayland
  -display NAME       the X display
  and Qt's other options, such as -style NAME, -platformtheme NAME, -reverse
  --                  end the options: what follows is ignored, also by Qt

Keys:
)",
    R"(
Environment:
  LC_ALL, LC_TIME, LANG  the locale for dates: today's date is read in its
                         short form as year/month/day (LC_TIME=ja_JP.UTF-8)
  LC_ALL, LC_MESSAGES, LANG
                         the language of this help and of the messages to the
                         terminal (the first one set): Japanese in a Japanese
                         locale, English otherwise
  DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE
                         the display; in a Wayland session with XWayland the
                         program runs on X11, so that it can place its window
  QT_QPA_PLATFORM        Qt's platform plugin, as -platform
  NO_AT_BRIDGE           set to 1 when unset, so that screen readers see the
                         whole window under Qt's GTK theme
  CALENDAR_REPORT_FIRST_FRAME
                         print the first frame's time and exit (benchmarks)

See man Calendar.
)"};

}  // namespace

// StrToInt passes its whole argument, including the leading spaces that parsing skipped.
std::string NotAnInteger(std::string_view text) {
  return Format("'%s' は整数ではありません"_sj, text);
}

// Raised for a file that was found but then could not be opened, or was no longer the same file
// once opened.
std::string CannotOpen(std::string_view fileName) {
  return Format("ファイル %s は開けません"_sj, fileName);
}

std::string CannotCreate(std::string_view fileName) {
  return Format("ファイル %s を作成できません"_sj, fileName);
}

// Returns a reference, as do the other fixed messages below, so the string behind `_sj` has to
// outlive the call.
const std::string& WriteError() { return "ストリームへの書き込みエラー"_sj; }

const std::string& MemoLimitExceeded() { return "文字列の大きさが メモ の制限を越えました"_sj; }

// DateRangeError in text/errors.cpp spells out the same sentence itself, so a change of wording
// has to be made in both places.
const std::string& DateOutOfRange() { return "日付に変換できない値が渡されました"_sj; }

// TabIndexRangeError in text/errors.cpp repeats this text as well.
const std::string& TabIndexOutOfRange() { return "タブインデックスが範囲を超えています"_sj; }

// A view of a literal needs no allocation, so this message can still be fetched when memory has
// run out.
std::string_view OutOfMemoryUtf8() { return "メモリが不足しています"; }

std::string_view UnknownErrorUtf8() { return "原因不明のエラーが発生しました"; }

// Plain ASCII, so it reads the same in CP932 and UTF-8 and needs no conversion itself.
std::string_view ConverterMissing() { return "iconv cannot convert between CP932 and UTF-8"; }

std::string Usage(bool japanese, std::string_view keys) {
  const UsageParts& parts = japanese ? kUsageJapanese : kUsageEnglish;
  std::string usage;
  // The exact final size, so the three appends never have to grow the string.
  usage.reserve(parts.beforeKeys.size() + keys.size() + parts.afterKeys.size());
  usage.append(parts.beforeKeys).append(keys).append(parts.afterKeys);
  return usage;
}

// Has no line break at its end, unlike the usage text; the same goes for the one-line messages
// below.
std::string_view VersionLine() { return "Calendar 2.0"; }

// With the program name "Calendar" and the option "-foo", the English line is "Calendar: unknown
// option -foo (Calendar --help lists the options)". The name appears twice, so the second one
// forms a command that can be typed as shown, provided the caller passes the name the program was
// started by.
std::string UnknownOptionLine(bool japanese, std::string_view programName,
                              std::string_view option) {
  std::string line(programName);
  if (japanese) {
    line.append(": 認識できないオプション ").append(option).append(" です（オプションの一覧は ");
    line.append(programName).append(" --help で表示できます）");
  } else {
    line.append(": unknown option ").append(option).append(" (").append(programName);
    line.append(" --help lists the options)");
  }
  return line;
}

std::string UnknownVisualLine(bool japanese, std::string_view programName, std::string_view value) {
  std::string line(programName);
  if (japanese) {
    // The option and its value stand the same in both languages; only the explanation after them
    // differs.
    line.append(": -visual ").append(value);
    line.append(
        " に当たるビジュアルは X ディスプレイの画面にありません（一覧は xdpyinfo で表示できます）");
  } else {
    line.append(": -visual ").append(value);
    line.append(" names no visual of the X display's screen (xdpyinfo lists them)");
  }
  return line;
}

std::string NoDisplayLine(bool japanese, std::string_view programName) {
  std::string line(programName);
  // Adjacent literals are joined before the choice is made, so each branch is one complete
  // sentence and a single append is enough.
  line.append(
      japanese
          ? ": 使えるディスプレイがありません（DISPLAY と WAYLAND_DISPLAY が設定されていないか、"
            "開けません）。デスクトップのセッションから起動してください。"
          : ": no display is available (DISPLAY and WAYLAND_DISPLAY are unset or cannot be "
            "opened); run it from a desktop session.");
  return line;
}

}  // namespace text::messages
