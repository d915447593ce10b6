// Where "Calendar.ini" leads: the one answer that loading and saving share to
// "is there a settings file, and which file is it".
//
// The name is walked one directory descriptor at a time: each name on the way
// is opened with O_PATH | O_NOFOLLOW relative to the directory before it, so
// that a directory renamed or exchanged for a link while the walk goes on
// cannot move it, and the file's directory is then held open for every call
// that follows (open, create, rename, remove, sync). Symbolic links are
// followed by this walk itself, so that a save can make its new file beside
// the file it replaces, and only where the kernel's protection against links
// planted in shared directories would follow them (fs.protected_symlinks,
// applied here whatever the sysctl says): a link in a sticky, world-writable
// directory is followed only when its owner is the user running the program
// or the directory's owner. As in the kernel's own walk, at most 40 links are
// followed in all.
#pragma once

#include <sys/stat.h>

#include <string>

#include "settings/descriptor.h"

namespace settings {

struct FileCalls;

struct Target {
  enum class Kind {
    kFile,     // a regular file, `name` in `directory`
    kMissing,  // nothing of `name` in `directory`: a save creates it
    kRefused,  // a name no file may be read or made at: a directory or other
               // non-file, a link not to be followed, a loop of links, a link
               // into a missing directory, a name that cannot be looked at
  };
  Kind kind = Kind::kRefused;
  Descriptor directory;  // O_PATH, of the directory the file is (to be) in
  std::string name;      // the file's own name in it
  // The file the walk reached (kFile): whatever is opened by `name` later must
  // be this file, or another took its place in between.
  dev_t device = 0;
  ino_t inode = 0;

  bool IsWalkedFile(const struct stat& status) const {
    return S_ISREG(status.st_mode) && status.st_dev == device && status.st_ino == inode;
  }
};

// Walks "Calendar.ini" in the current directory through `calls`.
Target FindTarget(const FileCalls& calls);

}  // namespace settings
