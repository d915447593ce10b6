// Saving "Calendar.ini": a new file beside the old one, given everything the
// old one is (owner, mode, ACL, attributes), synced, then renamed over it.
// The old file itself is written in place only where a rename cannot keep the
// file: the directory refuses the new file or the rename, the file has other
// names, an attribute cannot be given to a new file, or the name is a mount
// point.
#include <dirent.h>
#include <fcntl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/attributes.h"
#include "settings/descriptor.h"
#include "settings/file_calls.h"
#include "settings/in_place.h"
#include "settings/settings_file.h"
#include "settings/target.h"

namespace settings {
namespace {

// The new file is named after the file it replaces, with this mark and six
// letters or digits: "Calendar.ini.calendar-save-Xy12Zw".
constexpr std::string_view kTemporaryMark = ".calendar-save-";
constexpr std::size_t kTemporaryLetters = 6;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A leftover this much older than now is no save's in progress: a save writes
// and renames its file within moments of creating it.
constexpr time_t kLeftoverAgeSeconds = 60;
// No open waits (O_NONBLOCK): a FIFO put where a file was is refused at once
// rather than holding the window until someone opens its other end.
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
// The old file is opened by its name in the walked directory and follows no
// link there: a link put in its place since is refused, not written through.
constexpr int kOldFileFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Errors by which a directory refuses a new file or a rename for want of
// permission, rather than for want of room or by a fault.
bool RefusedByPermission(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Errors by which a rename says the name is a mount point (a file bind-mounted
// there): no other file can take its place.
bool MountPoint(int error) { return error == EBUSY || error == EXDEV; }

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kTemporaryLetters || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                     [](char c) { return kLetters.find(c) != std::string_view::npos; });
}

// Removes the new files of earlier saves in `directory` that never got
// renamed (the program was ended in between): regular files of exactly the
// temporary pattern, last written more than a minute ago. Best effort: a
// directory that cannot be listed or a file that cannot be removed is left.
void RemoveLeftovers(const FileCalls& calls, int directory, const std::string& base) {
  const std::string prefix = base + std::string(kTemporaryMark);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::vector<std::string> stale;
  Descriptor fd(calls, calls.openat(directory, ".", kDirectoryFlags, 0));
  DIR* listing = fd ? fdopendir(fd.get()) : nullptr;
  if (listing == nullptr) return;
  fd.Release();  // the listing's now
  while (const dirent* entry = readdir(listing)) {
    if (!IsTemporaryName(entry->d_name, prefix)) continue;
    struct stat status {};
    if (calls.fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
      continue;
    if (now.tv_sec - status.st_mtim.tv_sec > kLeftoverAgeSeconds) stale.emplace_back(entry->d_name);
  }
  closedir(listing);
  for (const auto& name : stale) calls.unlinkat(directory, name.c_str(), 0);
}

// Creates a new file of the temporary pattern beside the file `base` in
// `directory`; its name goes to `name`. Returns the descriptor, or -1 with
// errno set.
int CreateTemporary(const FileCalls& calls, int directory, const std::string& base, mode_t mode,
                    std::string& name) {
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  const std::string prefix = base + std::string(kTemporaryMark);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix;
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) name += kLetters[letter(random)];
    const int fd = calls.openat(directory, name.c_str(), kNewFileFlags, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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
// write and after the ACL, since a write by anyone without CAP_FSETID clears
// those bits; with an ACL, the group bits are its mask, as the old file's are.
bool KeepMode(const FileCalls& calls, int fd, const struct stat& old, bool ownerKept) {
  const mode_t mode = old.st_mode & (ownerKept ? 07777 : 01777);
  return calls.fchmod(fd, mode) == 0;
}

// Syncs the directory `directory`, so that a rename into it survives a power
// loss once reported done. A file system that cannot sync a directory
// (EINVAL) keeps its names by its own means.
bool SyncDirectory(const FileCalls& calls, int directory) {
  Descriptor fd(calls, calls.openat(directory, ".", kDirectoryFlags, 0));
  if (!fd) return false;
  const bool synced = calls.fsync(fd.get()) == 0 || errno == EINVAL;
  return fd.Close() && synced;
}

// The old file, opened by its name in the walked directory: for reading too
// where it may be read, so that an in-place write can put its text back.
struct OldFile {
  Descriptor fd;
  bool readable = false;
  struct stat status {};
};

// Opens the old file, refusing one that may not be written (replacing by
// rename needs only a writable directory, so the file itself is asked) and
// anything but the regular file the walk reached: a FIFO, a device or
// another file put in its place since.
OldFile OpenOld(const FileCalls& calls, const Target& target) {
  OldFile old;
  const int directory = target.directory.get();
  old.fd =
      Descriptor(calls, calls.openat(directory, target.name.c_str(), O_RDWR | kOldFileFlags, 0));
  old.readable = bool(old.fd);
  if (!old.fd && errno == EACCES)
    old.fd = Descriptor(calls,
                        calls.openat(directory, target.name.c_str(), O_WRONLY | kOldFileFlags, 0));
  if (!old.fd) ThrowCannotCreate();
  if (calls.fstat(old.fd.get(), &old.status) != 0 || !target.IsWalkedFile(old.status))
    ThrowCannotCreate();
  return old;
}

void InPlace(const FileCalls& calls, OldFile& old, std::string_view text) {
  WriteInPlace(calls, std::move(old.fd), old.readable, old.status, text);
}

// Replaces the file the walk found by a new one, or writes it in place.
void SaveReplacing(const FileCalls& calls, const Target& target, std::string_view text) {
  OldFile old = OpenOld(calls, target);
  const int directory = target.directory.get();
  RemoveLeftovers(calls, directory, target.name);
  // A new file would not be the file its other names lead to.
  if (old.status.st_nlink > 1) return InPlace(calls, old, text);
  const auto attributes = ReadAttributes(calls, old.fd.get());
  if (!attributes) return InPlace(calls, old, text);

  std::string temporary;
  // Private until its text is written and the old file's mode and ACL given.
  Descriptor fd(calls, CreateTemporary(calls, directory, target.name, 0600, temporary));
  if (!fd) {
    if (RefusedByPermission(errno)) return InPlace(calls, old, text);
    ThrowWriteError();  // no room, no inodes, a fault: the old file stays
  }
  // The owner first: a change of owner clears the set-id bits.
  const bool ownerKept = KeepOwner(calls, fd.get(), old.status);
  const bool written = WriteAllAt(calls, fd.get(), text);
  // The old file's attributes and ACL, and never the directory's default ACL
  // that the new file took when it was made.
  const bool given = written && GiveAttributes(calls, fd.get(), *attributes);
  // Synced before the rename, so that the name never holds a file whose bytes
  // may still be lost.
  bool ready =
      given && KeepMode(calls, fd.get(), old.status, ownerKept) && calls.fsync(fd.get()) == 0;
  ready = fd.Close() && ready;
  if (ready && calls.renameat(directory, temporary.c_str(), directory, target.name.c_str()) == 0) {
    // The new text is in place; only its name may still be lost.
    if (!SyncDirectory(calls, directory)) ThrowWriteError();
    return;
  }
  const int error = ready ? errno : 0;
  calls.unlinkat(directory, temporary.c_str(), 0);
  if (written && !given) return InPlace(calls, old, text);  // an attribute no new file takes
  if (!ready) ThrowWriteError();
  // A directory that takes new files but refuses this rename (a sticky
  // directory and someone else's file), or a file mounted at its name.
  if (RefusedByPermission(error) || MountPoint(error)) return InPlace(calls, old, text);
  ThrowWriteError();
}

// Makes the first file, with the usual mode (0666 less the umask, or the
// directory's default ACL). With `deferred`, it is renamed into place unsynced
// and returned open for its sync; otherwise synced, as is its directory.
Descriptor SaveFirst(const FileCalls& calls, const Target& target, std::string_view text,
                     bool deferred) {
  const int directory = target.directory.get();
  std::string temporary;
  Descriptor fd(calls, CreateTemporary(calls, directory, target.name, 0666, temporary));
  if (!fd) ThrowCannotCreate();
  bool ready = WriteAllAt(calls, fd.get(), text) && (deferred || calls.fsync(fd.get()) == 0);
  if (!deferred) ready = fd.Close() && ready;
  if (ready && calls.renameat(directory, temporary.c_str(), directory, target.name.c_str()) == 0) {
    if (!deferred && !SyncDirectory(calls, directory)) ThrowWriteError();
    return fd;
  }
  fd.Close();
  calls.unlinkat(directory, temporary.c_str(), 0);
  ThrowWriteError();
}

}  // namespace

void SaveWith(const FileCalls& calls, std::string_view text, DeferredSync* firstSync) {
  Target target = FindTarget(calls);
  switch (target.kind) {
    case Target::Kind::kRefused: ThrowCannotCreate();
    case Target::Kind::kFile: return SaveReplacing(calls, target, text);
    case Target::Kind::kMissing: break;
  }
  // Only a first file, which replaces nothing, may leave its sync (and its
  // directory's) for later.
  Descriptor pending = SaveFirst(calls, target, text, firstSync != nullptr);
  if (firstSync) firstSync->Adopt(calls, pending.Release(), target.directory.Release());
}

DeferredSync::~DeferredSync() { SyncSilently(); }

void DeferredSync::SyncSilently() {
  if (!Pending()) return;
  calls_->fsync(fd_);
  calls_->close(std::exchange(fd_, -1));
  SyncDirectory(*calls_, directory_);
  calls_->close(std::exchange(directory_, -1));
}

void DeferredSync::Adopt(const FileCalls& calls, int fd, int directory) {
  SyncSilently();
  calls_ = &calls;
  fd_ = fd;
  directory_ = directory;
}

void DeferredSync::Finish() {
  if (!Pending()) return;
  const int fd = std::exchange(fd_, -1);
  const bool synced = calls_->fsync(fd) == 0;
  const bool closed = calls_->close(fd) == 0;
  const bool directorySynced = SyncDirectory(*calls_, directory_);
  calls_->close(std::exchange(directory_, -1));
  if (!closed || !synced || !directorySynced) ThrowWriteError();
}

}  // namespace settings
