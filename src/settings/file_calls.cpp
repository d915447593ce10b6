#include "settings/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace settings {

const FileCalls& SystemFileCalls() {
  static const FileCalls calls = {
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      ::write,
      ::fsync,
      ::close,
      ::rename,
      ::fchmod,
      ::fchown,
      ::unlink,
      ::lstat,
      ::readlink,
      ::stat,
  };
  return calls;
}

}  // namespace settings
