// "Calendar.ini": loading it into the working lines and saving them back.
//
// The bare name is looked up in the process's current directory at the moment
// of each call, one directory descriptor at a time (settings/target.h); no
// path is built. A save writes the new bytes to a temporary file beside the
// old one, which replaces it only once every byte is written and synced, so
// that a failed save leaves the old file as it was. Only where a new file
// cannot be the old file (refused by the directory, other names, attributes
// it cannot take, a mount point) is the old file itself written over instead.
#pragma once

#include <string>
#include <string_view>

namespace settings {

inline constexpr std::string_view kFileName = "Calendar.ini";

struct FileCalls;

// The sync of a first "Calendar.ini", left until the window has been shown:
// with no old file there is nothing a lost write could cost but the default
// lines, so the start need not wait for the disk. Holds the new file open
// until then.
class DeferredSync {
 public:
  DeferredSync() = default;
  DeferredSync(const DeferredSync&) = delete;
  DeferredSync& operator=(const DeferredSync&) = delete;
  // Syncs what is still pending; a failure can no longer be reported.
  ~DeferredSync();

  bool Pending() const { return fd_ >= 0; }
  // Syncs the file and lets it go; raises the write error (WriteError in
  // text/messages.h) when the sync fails (the file stays: there is nothing to go back to). Does
  // nothing when no sync is pending.
  void Finish();

 private:
  friend void SaveWith(const FileCalls& calls, std::string_view text, DeferredSync* firstSync);
  // Takes over the open file `fd`, renamed into the directory open as
  // `directory`, syncing (silently) one still pending.
  void Adopt(const FileCalls& calls, int fd, int directory);
  void SyncSilently();

  const FileCalls* calls_ = nullptr;
  int fd_ = -1;
  int directory_ = -1;
};

// Makes a write past the file size limit (RLIMIT_FSIZE, `ulimit -f`) fail
// with EFBIG, which a save reports and recovers from like a full disk,
// instead of ending the process by SIGXFSZ: the signal is ignored. Called
// where the program starts, before its first save.
void IgnoreFileSizeSignal();

// The start-up's first step on `text`: if "Calendar.ini" is a regular file,
// or a symbolic link that leads to one (settings/target.h says which links
// are followed), its bytes after line-break adjustment replace `text`.
// Otherwise `text` is cleared, "5" and "0" are added and the result is saved,
// giving the 6 bytes 35 0D 0A 30 0D 0A; when that save fails (a directory or
// other non-file of that name, a link not followed or leading nowhere a file
// can be made) `text` holds the two lines all the same. Raises
// FileError (text::messages::CannotOpen) when the file cannot be opened for
// reading and the memo-limit error when its text is too large; on these errors `text` is left
// as it was. A read that stops short after opening is not an error: the bytes
// read so far are used. Errors of Save pass through. With `firstSync`, the
// default file's sync, and its directory's, is left to it (the file is
// written and in place all the same).
void LoadOrCreate(std::string& text, DeferredSync* firstSync = nullptr);

// Writes `text` byte for byte as the whole content of "Calendar.ini"; a
// symbolic link of that name stays a link, and the file it leads to is
// written. A link in a sticky, world-writable directory (/tmp and its like)
// is followed only when it belongs to the saver or to the directory's owner,
// as the kernel's protection against planted links has it; any other is
// refused, and nothing is written anywhere. Every call after the walk is made
// relative to the directory the walk reached and holds open, so that no
// other user can move the save elsewhere by renaming a directory on the way.
// The old file is opened without waiting and must be the regular file the
// walk reached: a FIFO or anything else put in its place is refused.
// The text goes to a new file beside the old one, named after it with
// ".calendar-save-" and six letters or digits, which takes the old file's
// owner and group where the saver may give them (root may; anyone else keeps
// the group when it is one of their own), once its text is written its
// extended attributes and its access ACL (never the directory's default ACL),
// and then its twelve mode bits (set-user-ID and set-group-ID only where both
// owner and group were kept, as `cp -p` does); it is synced, renamed over the
// old file and the directory synced: until that rename the old file is
// untouched, after it the new one is complete. New files of that pattern left
// by an earlier save that was ended before its rename, and last written more
// than a minute ago, are removed first.
// Where a rename cannot keep the file itself, the old file, which may be
// written, is written in place: it has more than one name (hard links), its
// attributes or ACL cannot be read or given to the new file, the name is a
// mount point (the rename fails with EBUSY or EXDEV), or the directory
// refuses the new file or the rename by its permissions (EACCES, EPERM,
// EROFS; a sticky directory and someone else's file). Written in place, the
// bytes the text goes over are read first and the file is cut to the text's
// length only after the whole text is written; a failed write puts the old
// bytes back.
// Raises FileError (text::messages::CannotCreate) when the file cannot be created
// or written: the existing file is not writable (read-only), the name is a
// directory or other non-file, a link not followed or a loop of links, or
// there is no file and none can be made.
// Raises FileError (text::messages::WriteError) when the new file cannot be made, fully
// written, synced or renamed for any other reason (a full disk, a quota, the
// file size limit, a failing device): the new file is removed and the old
// file stays exactly as it was. Written in place, a failed write is reported
// the same way with the old text put back; a failed sync too, leaving the new
// text. A directory that fails its sync after the rename is reported the same
// way too: the new text is in place, but its name may not outlast a power
// loss.
void Save(std::string_view text);

}  // namespace settings
