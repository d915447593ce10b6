// Where "Calendar.ini" leads: the one answer that loading and saving share to
// "is there a settings file, and which file is it".
//
// The name's symbolic links are followed by this program's own walk, so that
// a save can make its new file beside the file it replaces. The walk follows
// a link only where the kernel's protection against links planted in shared
// directories would (fs.protected_symlinks, applied here whatever the sysctl
// says): a link in a sticky, world-writable directory is followed only when
// its owner is the user running the program or the directory's owner. A walk
// that ends in a file is then checked against the kernel's own walk of the
// name, which must reach the same file, so that a chain the kernel refuses
// (too many links on the way) is never written through either.
#pragma once

#include <sys/stat.h>

#include <string>

namespace settings {

struct FileCalls;

struct Target {
  enum class Kind {
    kFile,     // a regular file, at `path`
    kMissing,  // nothing at `path`, in a directory that is there: a save creates it
    kRefused,  // a name no file may be read or made at: a directory or other
               // non-file, a link not to be followed, a loop of links, a link
               // into a missing directory, a name that cannot be looked at
  };
  Kind kind = Kind::kRefused;
  // The file's path, free of symbolic links; "Calendar.ini" when the name is
  // no link.
  std::string path;
  bool throughLinks = false;
  struct stat status {};  // of the file (kFile)
};

// Walks "Calendar.ini" in the current directory through `calls`.
Target FindTarget(const FileCalls& calls);

}  // namespace settings
