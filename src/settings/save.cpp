// Saving "Calendar.ini": a new file beside the old one, synced, then renamed
// over it; the old file itself is written only where the directory refuses the
// new file or the rename.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/file_calls.h"
#include "settings/settings_file.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace settings {
namespace {
using namespace text::literals;

[[noreturn]] void ThrowCannotCreate() {
  throw text::FileError(text::Format("ファイル %s を作成できません"_sj, kFileName));
}

[[noreturn]] void ThrowWriteError() { throw text::FileError("ストリームへの書き込みエラー"_sj); }

// The new file is named after the file it replaces, with this mark and six
// letters or digits: "Calendar.ini.calendar-save-Xy12Zw".
constexpr std::string_view kTemporaryMark = ".calendar-save-";
constexpr std::size_t kTemporaryLetters = 6;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A leftover this much older than now is no save's in progress: a save writes
// and renames its file within moments of creating it.
constexpr time_t kLeftoverAgeSeconds = 60;
// As the kernel's own limit on links followed in one path.
constexpr int kLinkLimit = 40;
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;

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

// The file a save writes: "Calendar.ini", or the end of the links it starts.
struct Target {
  std::string path;
  bool exists = false;
  struct stat status {};
};

// Follows "Calendar.ini" through its links. A link loop, a link through a
// file, and a name that is not a regular file cannot be created.
Target FindTarget(const FileCalls& calls) {
  Target target{std::string(kFileName)};
  for (int links = 0;; ++links) {
    if (calls.lstat(target.path.c_str(), &target.status) != 0) {
      if (errno == ENOENT) return target;  // nothing there: the save creates it
      ThrowCannotCreate();
    }
    if (!S_ISLNK(target.status.st_mode)) {
      if (!S_ISREG(target.status.st_mode)) ThrowCannotCreate();
      target.exists = true;
      return target;
    }
    if (links == kLinkLimit) ThrowCannotCreate();
    std::string link(PATH_MAX, '\0');
    const ssize_t size = calls.readlink(target.path.c_str(), link.data(), link.size());
    if (size <= 0 || std::size_t(size) >= link.size()) ThrowCannotCreate();
    link.resize(std::size_t(size));
    target.path = link.front() == '/' ? link : DirectoryOf(target.path) + "/" + link;
  }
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

// Creates a new file of the temporary pattern beside `target`; its name goes
// to `path`. Returns the descriptor, or -1 with errno set.
int CreateTemporary(const FileCalls& calls, const Target& target, mode_t mode, std::string& path) {
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  const std::string prefix = target.path + std::string(kTemporaryMark);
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

// Gives the new file the old one's owner where the saver may (root may), else
// its group where the saver belongs to that group, then its twelve mode bits:
// after the owner, because a change of owner clears the set-id bits.
bool KeepOwnerAndMode(const FileCalls& calls, int fd, const struct stat& old) {
  if (calls.fchown(fd, old.st_uid, old.st_gid) != 0) calls.fchown(fd, uid_t(-1), old.st_gid);
  return calls.fchmod(fd, old.st_mode & 07777) == 0;
}

// Truncates the old file and writes the text into it: nothing is left to fall
// back on, so a write that stops part-way leaves the bytes written so far.
void WriteInPlace(const FileCalls& calls, const std::string& path, std::string_view text) {
  const int fd = calls.open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) ThrowCannotCreate();
  const bool written = WriteAll(calls, fd, text) && calls.fsync(fd) == 0;
  if (calls.close(fd) != 0 || !written) ThrowWriteError();
}

}  // namespace

void SaveWith(const FileCalls& calls, std::string_view text, DeferredSync* firstSync) {
  const Target target = FindTarget(calls);
  if (target.exists) {
    // Replacing by rename needs only a writable directory, so a file that may
    // not be written is refused here: the file itself is asked, opened to
    // append so that nothing is truncated.
    const int probe =
        calls.open(target.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY, 0);
    if (probe < 0) ThrowCannotCreate();
    calls.close(probe);
  }
  RemoveLeftovers(calls, DirectoryOf(target.path), BaseOf(target.path));

  std::string temporary;
  // A first file gets the usual mode (0666 less the umask); a replacing one
  // starts private and takes the old file's mode before any byte is written.
  const int fd = CreateTemporary(calls, target, target.exists ? 0600 : 0666, temporary);
  if (fd < 0) {
    if (!target.exists) ThrowCannotCreate();
    if (RefusedByPermission(errno)) return WriteInPlace(calls, target.path, text);
    ThrowWriteError();  // no room, no inodes, a fault: the old file stays
  }
  // Synced before the rename, so that the name never holds a file whose bytes
  // may still be lost; only a first file, which replaces nothing, may leave
  // its sync for later.
  const bool deferred = firstSync && !target.exists;
  bool ready = (!target.exists || KeepOwnerAndMode(calls, fd, target.status)) &&
               WriteAll(calls, fd, text) && (deferred || calls.fsync(fd) == 0);
  if (!deferred) ready = calls.close(fd) == 0 && ready;
  if (ready && calls.rename(temporary.c_str(), target.path.c_str()) == 0) {
    if (deferred) firstSync->Adopt(calls, fd);
    return;
  }
  const int error = ready ? errno : 0;
  if (deferred) calls.close(fd);
  calls.unlink(temporary.c_str());
  if (!ready) ThrowWriteError();
  // A directory that takes new files but refuses this rename (a sticky
  // directory and someone else's file): the old file, which may be written,
  // is written itself.
  if (target.exists && RefusedByPermission(error)) return WriteInPlace(calls, target.path, text);
  ThrowWriteError();
}

DeferredSync::~DeferredSync() { SyncSilently(); }

void DeferredSync::SyncSilently() {
  if (!Pending()) return;
  calls_->fsync(fd_);
  calls_->close(std::exchange(fd_, -1));
}

void DeferredSync::Adopt(const FileCalls& calls, int fd) {
  SyncSilently();
  calls_ = &calls;
  fd_ = fd;
}

void DeferredSync::Finish() {
  if (!Pending()) return;
  const int fd = std::exchange(fd_, -1);
  const bool synced = calls_->fsync(fd) == 0;
  if (calls_->close(fd) != 0 || !synced) ThrowWriteError();
}

}  // namespace settings
