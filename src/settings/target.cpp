#include "settings/target.h"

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

// `directory` (free of links; "" is the current directory) and a name in it.
std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The directory above `directory`, which is free of links, so that ".." is
// its parent by name alone.
std::string Parent(const std::string& directory) {
  if (directory == "/") return directory;
  const auto slash = directory.rfind('/');
  const std::string_view last =
      slash == std::string::npos ? directory : std::string_view(directory).substr(slash + 1);
  if (directory.empty() || last == "..") return Join(directory, "..");
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : directory.substr(0, slash);
}

// Whether the kernel's rule for links in shared directories lets the link
// `link`, found in `directory`, be followed.
bool MayFollow(const FileCalls& calls, const std::string& directory, const struct stat& link) {
  struct stat status {};
  if (calls.stat(directory.empty() ? "." : directory.c_str(), &status) != 0) return false;
  const bool shared = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == status.st_uid;
}

// The kernel's own walk of the name must end where this walk did: at the same
// file, or at nothing. It disagrees where it meets more links than it takes,
// and where the name changed in between.
bool KernelAgrees(const FileCalls& calls, const Target& target) {
  struct stat status {};
  const bool found = calls.stat(std::string(kFileName).c_str(), &status) == 0;
  if (target.kind == Target::Kind::kMissing) return !found && errno == ENOENT;
  return found && status.st_dev == target.status.st_dev && status.st_ino == target.status.st_ino;
}

}  // namespace

Target FindTarget(const FileCalls& calls) {
  Target target;
  std::string walked;  // the directory reached so far, free of links
  std::deque<std::string> names{std::string(kFileName)};
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    if (name == "..") {
      walked = Parent(walked);
      continue;
    }
    const std::string path = Join(walked, name);
    struct stat status {};
    if (calls.lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT || !names.empty()) return target;
      target.kind = Target::Kind::kMissing;
      target.path = path;
      break;
    }
    if (S_ISLNK(status.st_mode)) {
      if (++links > kLinkLimit || !MayFollow(calls, walked, status)) return target;
      std::string body(PATH_MAX, '\0');
      const ssize_t size = calls.readlink(path.c_str(), body.data(), body.size());
      if (size <= 0 || std::size_t(size) >= body.size()) return target;
      body.resize(std::size_t(size));
      if (body.front() == '/') walked = "/";
      std::deque<std::string> more = Names(body);
      names.insert(names.begin(), more.begin(), more.end());
      target.throughLinks = true;
      continue;
    }
    if (!names.empty()) {
      if (!S_ISDIR(status.st_mode)) return target;
      walked = path;
      continue;
    }
    if (!S_ISREG(status.st_mode)) return target;
    target.kind = Target::Kind::kFile;
    target.path = path;
    target.status = status;
  }
  if (target.throughLinks && !KernelAgrees(calls, target)) target.kind = Target::Kind::kRefused;
  return target;
}

}  // namespace settings
