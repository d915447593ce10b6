// Every message the program gives its user, written once each, readable, in
// messages.cpp: the error box's texts and the lines it writes to a terminal.
// A change to a message is a change there alone (and to the documents that
// quote it).
//
// The error box's messages are Shift-JIS, converted from their UTF-8
// literals once, on first use ("_sj"), like every other text of the program.
// The two the box gives for failures without a message of their own are kept
// in UTF-8, so that the box can show them without the converter, which may be
// what failed. The terminal lines are UTF-8, as a terminal reads them.
//
// What the window shows as its layout (the tabs' and buttons' captions, the
// labels, the title) lives with the layout (src/app/layout.cpp, Unit1.cpp);
// the era labels with the era table (src/daterules/era.cpp); the results the
// date rules give (ages, zodiac signs, school stages, holiday names, date
// texts) with those rules.
#pragma once

#include <string>
#include <string_view>

namespace text::messages {

// --- The error box (Shift-JIS) ---

// A text that is not an integer by the integer-text rule, quoted whole.
std::string NotAnInteger(std::string_view text);

// The settings file (named by `fileName`) cannot be opened for reading.
std::string CannotOpen(std::string_view fileName);
// The settings file cannot be created.
std::string CannotCreate(std::string_view fileName);
// A write, sync or rename of the settings file failed.
const std::string& WriteError();
// A text too large for the memo that holds the working lines.
const std::string& MemoLimitExceeded();

// A date the month grid cannot hold (a year outside 1…9999, a day its month
// lacks).
const std::string& DateOutOfRange();
// A tab index the tab strip does not have.
const std::string& TabIndexOutOfRange();

// The failures that carry no message of the program's own, in UTF-8: memory
// ran out (std::bad_alloc), and anything thrown that is no std::exception.
std::string_view OutOfMemoryUtf8();
std::string_view UnknownErrorUtf8();

// The Shift-JIS converter cannot be opened (a std::runtime_error's what(),
// ASCII, so the box shows it without the converter).
std::string_view ConverterMissing();

// --- The terminal (UTF-8) ---
//
// Each in Japanese or in English, as the messages locale asks
// (platform::MessagesInJapanese), program name first and without its line
// end, but for the version, which is the same in both.

// What --help prints, with the list of keys (`keys`, in the same language) in
// its place.
std::string Usage(bool japanese, std::string_view keys);

// What --version prints, without its line end.
std::string_view VersionLine();

// An option the program does not know.
std::string UnknownOptionLine(bool japanese, std::string_view programName, std::string_view option);

// A -visual value that names no visual of the X screen.
std::string UnknownVisualLine(bool japanese, std::string_view programName, std::string_view value);

// No window system could be opened for want of a display. scripts/run says
// the same, after its own name, before it builds anything.
std::string NoDisplayLine(bool japanese, std::string_view programName);

}  // namespace text::messages
