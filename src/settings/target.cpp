#include "settings/target.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>

#include "settings/file_calls.h"
#include "settings/settings_file.h"

namespace settings {
namespace {

// As the kernel's own limit on links followed in one path.
constexpr int kLinkLimit = 40;
// Every name on the way is opened as itself, never through a link, and
// never for reading or writing: a FIFO or a device is not touched by it.
constexpr int kWalkFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The names of `path` in order, without empty names and ".".
std::deque<std::string> Names(std::string_view path) {
  std::deque<std::string> names;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty() && name != ".") names.emplace_back(name);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return names;
}

// Whether the kernel's rule for links in shared directories lets the link
// `link`, found in the directory `directory`, be followed.
bool MayFollow(const struct stat& directory, const struct stat& link) {
  const bool shared = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// The directory the walk stands in, and what it is.
struct Place {
  Descriptor fd;
  struct stat status {};
};

// Opens the directory `name` relative to `from` (AT_FDCWD: the current
// directory) as the walk's new place; false when it is no directory.
bool Enter(const FileCalls& calls, int from, const char* name, Place& place) {
  Descriptor fd(calls, calls.openat(from, name, kWalkFlags | O_DIRECTORY, 0));
  struct stat status {};
  if (!fd || calls.fstat(fd.get(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  place.fd = std::move(fd);
  place.status = status;
  return true;
}

}  // namespace

Target FindTarget(const FileCalls& calls) {
  Target target;
  Place here;
  if (!Enter(calls, AT_FDCWD, ".", here)) return target;
  std::deque<std::string> names{std::string(kFileName)};
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    if (name == "..") {
      // The parent of the directory held, whatever its name is now.
      if (names.empty() || !Enter(calls, here.fd.get(), "..", here)) return target;
      continue;
    }
    Descriptor next(calls, calls.openat(here.fd.get(), name.c_str(), kWalkFlags, 0));
    if (!next) {
      if (errno != ENOENT || !names.empty()) return target;
      target.kind = Target::Kind::kMissing;
      target.directory = std::move(here.fd);
      target.name = name;
      return target;
    }
    struct stat status {};
    if (calls.fstat(next.get(), &status) != 0) return target;
    if (S_ISLNK(status.st_mode)) {
      if (++links > kLinkLimit || !MayFollow(here.status, status)) return target;
      // The link opened, read as itself: its text cannot change in between.
      std::string body(PATH_MAX, '\0');
      const ssize_t size = calls.readlinkat(next.get(), "", body.data(), body.size());
      if (size <= 0 || std::size_t(size) >= body.size()) return target;
      body.resize(std::size_t(size));
      if (body.front() == '/' && !Enter(calls, AT_FDCWD, "/", here)) return target;
      std::deque<std::string> more = Names(body);
      if (more.empty()) return target;  // "/": a directory
      names.insert(names.begin(), more.begin(), more.end());
      continue;
    }
    if (!names.empty()) {
      if (!S_ISDIR(status.st_mode)) return target;
      here.fd = std::move(next);
      here.status = status;
      continue;
    }
    if (!S_ISREG(status.st_mode)) return target;
    target.kind = Target::Kind::kFile;
    target.directory = std::move(here.fd);
    target.name = name;
    target.device = status.st_dev;
    target.inode = status.st_ino;
  }
  return target;
}

}  // namespace settings
