#include "settings/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace settings {

const FileCalls& SystemFileCalls() {
  static const FileCalls calls = {
      [](int directory, const char* name, int flags, mode_t mode) {
        return ::openat(directory, name, flags, mode);
      },
      ::fstat,
      ::fstatat,
      ::readlinkat,
      ::pread,
      ::pwrite,
      ::ftruncate,
      ::fsync,
      ::close,
      ::renameat,
      ::unlinkat,
      ::fchmod,
      ::fchown,
      ::flistxattr,
      ::fgetxattr,
      ::fsetxattr,
      ::fremovexattr,
  };
  return calls;
}

}  // namespace settings
