// The save's table of system calls with faults put in: the nth call of a kind
// fails with a chosen error, as a full disk, a failing device, a refusing
// directory or a file system without attributes would make it fail. Writes
// also take at most four bytes a call, as a signal may cut them short, so
// that a text needs several.
#pragma once

#include <errno.h>
#include <fcntl.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "settings/file_calls.h"

namespace settings {

// Opens are told apart by what they open: the walk's O_PATH steps, the old
// file (or the file loaded), the new file, a directory to list or sync.
enum class Call {
  kNone,
  kWalk,
  kOpenFile,
  kCreate,
  kOpenDirectory,
  kFstat,
  kReadlink,
  kPread,
  kPwrite,
  kFtruncate,
  kFsync,
  kClose,  // of anything but the walk's O_PATH descriptors
  kRename,
  kFchmod,
  kFchown,
  kListAttributes,
  kGetAttribute,
  kSetAttribute,
  kRemoveAttribute,
  kCount
};

// The `nth` call (from 1) of kind `call` fails with `error`.
struct Fault {
  Call call = Call::kNone;
  int nth = 0;
  int error = 0;
};

inline std::vector<Fault> faults;  // of the save running
inline int calls_made[int(Call::kCount)];
inline std::set<int> path_descriptors;  // open O_PATH descriptors, whose closes are not counted

// Starts a save with `these` faults, counting every kind of call from 0.
inline void PutFaults(std::vector<Fault> these) {
  faults = std::move(these);
  std::fill(std::begin(calls_made), std::end(calls_made), 0);
}

inline bool Fails(Call call) {
  const int nth = ++calls_made[int(call)];
  for (const Fault& fault : faults) {
    if (fault.call == call && fault.nth == nth) {
      errno = fault.error;
      return true;
    }
  }
  return false;
}

inline Call KindOfOpen(int flags) {
  if (flags & O_PATH) return Call::kWalk;
  if (flags & O_CREAT) return Call::kCreate;
  if (flags & O_DIRECTORY) return Call::kOpenDirectory;
  return Call::kOpenFile;
}

inline const FileCalls& FaultyCalls() {
  static const FileCalls calls = {
      [](int directory, const char* name, int flags, mode_t mode) {
        if (Fails(KindOfOpen(flags))) return -1;
        const int fd = SystemFileCalls().openat(directory, name, flags, mode);
        if (fd >= 0 && (flags & O_PATH)) path_descriptors.insert(fd);
        return fd;
      },
      [](int fd, struct stat* status) {
        return Fails(Call::kFstat) ? -1 : SystemFileCalls().fstat(fd, status);
      },
      SystemFileCalls().fstatat,
      [](int directory, const char* name, char* buffer, size_t size) -> ssize_t {
        return Fails(Call::kReadlink) ? -1
                                      : SystemFileCalls().readlinkat(directory, name, buffer, size);
      },
      [](int fd, void* data, size_t size, off_t offset) -> ssize_t {
        return Fails(Call::kPread) ? -1 : SystemFileCalls().pread(fd, data, size, offset);
      },
      [](int fd, const void* data, size_t size, off_t offset) -> ssize_t {
        return Fails(Call::kPwrite)
                   ? -1
                   : SystemFileCalls().pwrite(fd, data, std::min<size_t>(size, 4), offset);
      },
      [](int fd, off_t size) {
        return Fails(Call::kFtruncate) ? -1 : SystemFileCalls().ftruncate(fd, size);
      },
      [](int fd) { return Fails(Call::kFsync) ? -1 : SystemFileCalls().fsync(fd); },
      [](int fd) {
        const int result = SystemFileCalls().close(fd);  // closed even when it reports a failure
        if (path_descriptors.erase(fd) > 0) return result;
        return Fails(Call::kClose) ? -1 : result;
      },
      [](int fromDirectory, const char* from, int toDirectory, const char* to) {
        return Fails(Call::kRename)
                   ? -1
                   : SystemFileCalls().renameat(fromDirectory, from, toDirectory, to);
      },
      SystemFileCalls().unlinkat,
      [](int fd, mode_t mode) {
        return Fails(Call::kFchmod) ? -1 : SystemFileCalls().fchmod(fd, mode);
      },
      [](int fd, uid_t owner, gid_t group) {
        return Fails(Call::kFchown) ? -1 : SystemFileCalls().fchown(fd, owner, group);
      },
      [](int fd, char* names, size_t size) -> ssize_t {
        return Fails(Call::kListAttributes) ? -1 : SystemFileCalls().flistxattr(fd, names, size);
      },
      [](int fd, const char* name, void* value, size_t size) -> ssize_t {
        return Fails(Call::kGetAttribute) ? -1 : SystemFileCalls().fgetxattr(fd, name, value, size);
      },
      [](int fd, const char* name, const void* value, size_t size, int flags) {
        return Fails(Call::kSetAttribute)
                   ? -1
                   : SystemFileCalls().fsetxattr(fd, name, value, size, flags);
      },
      [](int fd, const char* name) {
        return Fails(Call::kRemoveAttribute) ? -1 : SystemFileCalls().fremovexattr(fd, name);
      },
  };
  return calls;
}

}  // namespace settings
