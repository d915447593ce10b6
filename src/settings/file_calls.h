// The few system calls a save of "Calendar.ini" makes, as a table that a test
// can replace to make any one of them fail as a full disk, a failing device or
// a refusing directory would.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string_view>

#include "settings/settings_file.h"

namespace settings {

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*unlink)(const char* path);
  int (*lstat)(const char* path, struct stat* status);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  int (*stat)(const char* path, struct stat* status);
};

// The real calls.
const FileCalls& SystemFileCalls();

// Save (settings_file.h) through `calls`. With `firstSync` and no old file,
// the new file is renamed into place unsynced and its sync left to
// `firstSync`; a replacing save always syncs before its rename.
void SaveWith(const FileCalls& calls, std::string_view text, DeferredSync* firstSync = nullptr);

}  // namespace settings
