// "Calendar.ini": loading it into the working lines and saving them back.
//
// The bare name is looked up in the process's current directory at the moment
// of each call; no path is built. A save writes the new bytes to a temporary
// file beside the old one, which replaces it only once every byte is written,
// so that a failed save leaves the old file as it was. Where no new file can
// take the old one's place, the old file itself is written over instead.
#pragma once

#include <string>
#include <string_view>

namespace settings {

inline constexpr std::string_view kFileName = "Calendar.ini";

// The start-up's first step on `text`: if a regular file named
// "Calendar.ini" exists, its bytes after line-break adjustment replace `text`.
// Otherwise (nothing there, or a directory or other non-file of that name)
// `text` is cleared, "5" and "0" are added and the result is saved, giving the
// 6 bytes 35 0D 0A 30 0D 0A; when that save fails `text` holds the two lines
// all the same. Raises "ファイル Calendar.ini は開けません" when the file cannot
// be opened for reading and the memo-limit error when its text is too large;
// on these errors `text` is left as it was. A read that stops short after
// opening is not an error: the bytes read so far are used. Errors of Save pass
// through.
void LoadOrCreate(std::string& text);

// Writes `text` byte for byte as the whole content of "Calendar.ini",
// keeping an existing file's permissions; a symbolic link of that name stays
// a link, and its target is written.
// The new text goes to a temporary file that replaces the old file. Where that
// cannot be done (the directory takes no new file, or the old file may not be
// replaced, as in a sticky directory when someone else owns it) but the old
// file may be written, it is truncated and written in place, as an ordinary
// save would: nothing such a save allows is refused.
// Raises "ファイル Calendar.ini を作成できません" when the file cannot be created
// or written: the existing file is not writable (read-only), the name is a
// directory or other non-file, or there is no file and the directory does not
// take one.
// Raises "ストリームへの書き込みエラー" when fewer bytes could be written than
// the text holds. Through a temporary file, the old file then stays exactly as
// it was; written in place, it is left holding the bytes that were written.
void Save(std::string_view text);

}  // namespace settings
