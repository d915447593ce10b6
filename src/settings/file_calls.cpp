/*
 * Fills the call table with the system's own functions and runs, over whichever table is given,
 * the loops that carry partial reads and writes on.
 */
#include "settings/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace settings {

const FileCalls& SystemFileCalls() {
  // The order must follow the fields of FileCalls: fsync and close have the same type, so swapping
  // them would still compile.
  static const FileCalls calls = {
      [](int directory, const char* name, int flags, mode_t mode) {
        // openat is variadic, so its address does not fit the four-argument pointer.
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

bool WriteAllAt(const FileCalls& calls, int fd, std::string_view text, off_t offset) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        calls.pwrite(fd, text.data() + done, text.size() - done, offset + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure, since retrying might never end.
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

ReadAll ReadAllAt(const FileCalls& calls, int fd, char* data, std::size_t size) {
  ReadAll read;
  while (read.got < size) {
    const ssize_t n = calls.pread(fd, data + read.got, size - read.got, off_t(read.got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read.failed = true;
    // Zero is the end of the file: the loop stops with `failed` still false.
    if (n <= 0) break;
    read.got += std::size_t(n);
  }
  return read;
}

}  // namespace settings
