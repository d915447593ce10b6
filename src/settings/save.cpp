// Saving "Calendar.ini": a new file beside the old one, synced, then renamed
// over it; the old file itself is written only where the directory refuses the
// new file or the rename.
#include <dirent.h>
#include <fcntl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/file_calls.h"
#include "settings/settings_file.h"
#include "settings/target.h"
#include "text/errors.h"
#include "text/messages.h"

namespace settings {
namespace {

[[noreturn]] void ThrowCannotCreate() {
  throw text::FileError(text::messages::CannotCreate(kFileName));
}

[[noreturn]] void ThrowWriteError() { throw text::FileError(text::messages::WriteError()); }

// The new file is named after the file it replaces, with this mark and six
// letters or digits: "Calendar.ini.calendar-save-Xy12Zw".
constexpr std::string_view kTemporaryMark = ".calendar-save-";
constexpr std::size_t kTemporaryLetters = 6;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A leftover this much older than now is no save's in progress: a save writes
// and renames its file within moments of creating it.
constexpr time_t kLeftoverAgeSeconds = 60;
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
// The old file is opened by the path found free of links and follows none
// there: a link put in its place since is refused, not written through.
constexpr int kOldFileFlags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Errors by which a directory refuses a new file or a rename for want of
// permission, rather than for want of room or by a fault.
bool RefusedByPermission(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kTemporaryLetters || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                     [](char c) { return kLetters.find(c) != std::string_view::npos; });
}

// Removes the new files of earlier saves that never got renamed (the program
// was ended in between): regular files of exactly the temporary pattern, last
// written more than a minute ago. Best effort: a directory that cannot be
// listed or a file that cannot be removed is left.
void RemoveLeftovers(const FileCalls& calls, const std::string& directory,
                     const std::string& base) {
  const std::string prefix = base + std::string(kTemporaryMark);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::vector<std::string> stale;
  if (DIR* listing = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      if (!IsTemporaryName(entry->d_name, prefix)) continue;
      std::string path = directory + "/" + entry->d_name;
      struct stat status {};
      if (calls.lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
      if (now.tv_sec - status.st_mtim.tv_sec > kLeftoverAgeSeconds)
        stale.push_back(std::move(path));
    }
    closedir(listing);
  }
  for (const auto& path : stale) calls.unlink(path.c_str());
}

// Creates a new file of the temporary pattern beside the file at `target`;
// its name goes to `path`. Returns the descriptor, or -1 with errno set.
int CreateTemporary(const FileCalls& calls, const std::string& target, mode_t mode,
                    std::string& path) {
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  const std::string prefix = target + std::string(kTemporaryMark);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = prefix;
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) path += kLetters[letter(random)];
    const int fd = calls.open(path.c_str(), kNewFileFlags, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(const FileCalls& calls, int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = calls.write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Gives the new file the old one's owner and group where the saver may (root
// may; anyone else their own file and their own group), else tries the group
// alone. Returns whether both were kept.
bool KeepOwner(const FileCalls& calls, int fd, const struct stat& old) {
  if (calls.fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  calls.fchown(fd, uid_t(-1), old.st_gid);
  return false;
}

// The old file's twelve mode bits, less set-user-ID and set-group-ID where the
// owner and group could not both be kept, as `cp -p` does: the new file
// belongs to the saver then, and must not run as them. Given after the last
// write, since a write by anyone without CAP_FSETID clears those bits.
bool KeepMode(const FileCalls& calls, int fd, const struct stat& old, bool ownerKept) {
  const mode_t mode = old.st_mode & (ownerKept ? 07777 : 01777);
  return calls.fchmod(fd, mode) == 0;
}

// Syncs the directory `directory`, so that a rename into it survives a power
// loss once reported done. A file system that cannot sync a directory
// (EINVAL) keeps its names by its own means.
bool SyncDirectory(const FileCalls& calls, const std::string& directory) {
  const int fd = calls.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) return false;
  const bool synced = calls.fsync(fd) == 0 || errno == EINVAL;
  return calls.close(fd) == 0 && synced;
}

// Truncates the old file and writes the text into it: nothing is left to fall
// back on, so a write that stops part-way leaves the bytes written so far.
void WriteInPlace(const FileCalls& calls, const std::string& path, std::string_view text) {
  const int fd = calls.open(path.c_str(), kOldFileFlags | O_TRUNC, 0);
  if (fd < 0) ThrowCannotCreate();
  const bool written = WriteAll(calls, fd, text) && calls.fsync(fd) == 0;
  if (calls.close(fd) != 0 || !written) ThrowWriteError();
}

}  // namespace

void SaveWith(const FileCalls& calls, std::string_view text, DeferredSync* firstSync) {
  const Target target = FindTarget(calls);
  if (target.kind == Target::Kind::kRefused) ThrowCannotCreate();
  const bool exists = target.kind == Target::Kind::kFile;
  if (exists) {
    // Replacing by rename needs only a writable directory, so a file that may
    // not be written is refused here: the file itself is asked, opened to
    // append so that nothing is truncated.
    const int probe = calls.open(target.path.c_str(), kOldFileFlags | O_APPEND, 0);
    if (probe < 0) ThrowCannotCreate();
    calls.close(probe);
  }
  const std::string directory = DirectoryOf(target.path);
  RemoveLeftovers(calls, directory, BaseOf(target.path));

  std::string temporary;
  // A first file gets the usual mode (0666 less the umask); a replacing one
  // starts private and takes the old file's mode once its text is written.
  const int fd = CreateTemporary(calls, target.path, exists ? 0600 : 0666, temporary);
  if (fd < 0) {
    if (!exists) ThrowCannotCreate();
    if (RefusedByPermission(errno)) return WriteInPlace(calls, target.path, text);
    ThrowWriteError();  // no room, no inodes, a fault: the old file stays
  }
  // Synced before the rename, so that the name never holds a file whose bytes
  // may still be lost; only a first file, which replaces nothing, may leave
  // its sync (and its directory's) for later.
  const bool deferred = firstSync && !exists;
  // The owner first: a change of owner clears the set-id bits.
  const bool ownerKept = exists && KeepOwner(calls, fd, target.status);
  bool ready = WriteAll(calls, fd, text) &&
               (!exists || KeepMode(calls, fd, target.status, ownerKept)) &&
               (deferred || calls.fsync(fd) == 0);
  if (!deferred) ready = calls.close(fd) == 0 && ready;
  if (ready && calls.rename(temporary.c_str(), target.path.c_str()) == 0) {
    if (deferred) return firstSync->Adopt(calls, fd, directory);
    // The new text is in place; only its name may still be lost.
    if (!SyncDirectory(calls, directory)) ThrowWriteError();
    return;
  }
  const int error = ready ? errno : 0;
  if (deferred) calls.close(fd);
  calls.unlink(temporary.c_str());
  if (!ready) ThrowWriteError();
  // A directory that takes new files but refuses this rename (a sticky
  // directory and someone else's file): the old file, which may be written,
  // is written itself.
  if (exists && RefusedByPermission(error)) return WriteInPlace(calls, target.path, text);
  ThrowWriteError();
}

DeferredSync::~DeferredSync() { SyncSilently(); }

void DeferredSync::SyncSilently() {
  if (!Pending()) return;
  calls_->fsync(fd_);
  calls_->close(std::exchange(fd_, -1));
  SyncDirectory(*calls_, directory_);
}

void DeferredSync::Adopt(const FileCalls& calls, int fd, std::string directory) {
  SyncSilently();
  calls_ = &calls;
  fd_ = fd;
  directory_ = std::move(directory);
}

void DeferredSync::Finish() {
  if (!Pending()) return;
  const int fd = std::exchange(fd_, -1);
  const bool synced = calls_->fsync(fd) == 0;
  if (calls_->close(fd) != 0 || !synced || !SyncDirectory(*calls_, directory_)) ThrowWriteError();
}

}  // namespace settings
