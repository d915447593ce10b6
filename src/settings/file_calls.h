// The system calls that loading and saving "Calendar.ini" make, as a table
// that a test can replace to make any one of them fail as a full disk, a
// failing device, a refusing directory or a file system without extended
// attributes would. Every name is looked up relative to a directory
// descriptor (the *at calls), so that nothing is found again by path.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string_view>

#include "settings/settings_file.h"

namespace settings {

struct FileCalls {
  int (*openat)(int directory, const char* name, int flags, mode_t mode);
  int (*fstat)(int fd, struct stat* status);
  int (*fstatat)(int directory, const char* name, struct stat* status, int flags);
  ssize_t (*readlinkat)(int directory, const char* name, char* buffer, size_t size);
  ssize_t (*pread)(int fd, void* data, size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
  int (*ftruncate)(int fd, off_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*renameat)(int fromDirectory, const char* from, int toDirectory, const char* to);
  int (*unlinkat)(int directory, const char* name, int flags);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  ssize_t (*flistxattr)(int fd, char* names, size_t size);
  ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
  int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
  int (*fremovexattr)(int fd, const char* name);
};

// The real calls.
const FileCalls& SystemFileCalls();

// Writes `text` into the open file `fd` from `offset` on; false, with errno
// set, when a write fails (a full disk, a quota, a file size limit: EFBIG,
// since the program ignores SIGXFSZ).
bool WriteAllAt(const FileCalls& calls, int fd, std::string_view text, off_t offset = 0);

// Reads up to `size` bytes of the open file `fd` from its first byte into
// `data`, fewer where the file ends first: how many were read, and whether a
// read failed before that (the bytes read until then are in `data`).
struct ReadAll {
  std::size_t got = 0;
  bool failed = false;
};
ReadAll ReadAllAt(const FileCalls& calls, int fd, char* data, std::size_t size);

// Save (settings_file.h) through `calls`. With `firstSync` and no old file,
// the new file is renamed into place unsynced and its sync left to
// `firstSync`; a replacing save always syncs before its rename.
void SaveWith(const FileCalls& calls, std::string_view text, DeferredSync* firstSync = nullptr);

// LoadOrCreate (settings_file.h) through `calls`.
void LoadOrCreateWith(const FileCalls& calls, std::string& text, DeferredSync* firstSync = nullptr);

}  // namespace settings
