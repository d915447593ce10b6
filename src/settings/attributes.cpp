/*
 * Reads a file's extended attributes into name and value pairs, and brings an open file to such a
 * list by changing only what differs. The listing and each value pass through ReadSized, and
 * GiveAttributes begins with ReadAttributes on its own descriptor. Failures come back as an empty
 * result or false, and errno tells the tolerated ones apart.
 */
#include "settings/attributes.h"

#include <algorithm>
#include <cerrno>

#include "settings/file_calls.h"

namespace settings {
namespace {

// Reads what a listing or a value call gives into a string: asks for the
// size, then for the bytes, again while they grow in between (ERANGE).
// Nothing with errno set when the call fails.
template <typename Call>
std::optional<std::string> ReadSized(Call call) {
  // The bound ends the loop even if the data keeps growing between the two calls.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string bytes(std::size_t(size), '\0');
    // A size of 0 would only ask for the size again, so empty data needs no second call.
    const ssize_t got = size == 0 ? 0 : call(bytes.data(), bytes.size());
    if (got >= 0) {
      // Data that shrank in between is cut to what came: 20 bytes announced, 12 read, 12 kept.
      bytes.resize(std::size_t(got));
      return bytes;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  errno = ERANGE;
  return std::nullopt;
}

}  // namespace

std::optional<Attributes> ReadAttributes(const FileCalls& calls, int fd) {
  const auto names =
      ReadSized([&](char* buffer, std::size_t size) { return calls.flistxattr(fd, buffer, size); });
  if (!names) {
    if (errno == ENOTSUP) return Attributes{};
    return std::nullopt;
  }
  Attributes attributes;
  for (std::size_t at = 0; at < names->size();) {
    // Each name ends in a NUL: for "user.a" and "user.b", end is 6 and the next name starts at 7.
    const std::size_t end = std::min(names->find('\0', at), names->size());
    std::string name = names->substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    const auto value = ReadSized([&](char* buffer, std::size_t size) {
      return calls.fgetxattr(fd, name.c_str(), buffer, size);
    });
    if (!value) {
      if (errno == ENODATA) continue;  // removed since the listing
      return std::nullopt;
    }
    attributes.emplace_back(std::move(name), std::move(*value));
  }
  return attributes;
}

bool GiveAttributes(const FileCalls& calls, int fd, const Attributes& wanted) {
  const auto present = ReadAttributes(calls, fd);
  if (!present) return false;
  const auto find = [](const Attributes& in, const std::string& name) {
    return std::find_if(in.begin(), in.end(), [&](const auto& item) { return item.first == name; });
  };
  for (const auto& [name, value] : *present) {
    if (find(wanted, name) != wanted.end()) continue;
    if (calls.fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  for (const auto& [name, value] : wanted) {
    const auto there = find(*present, name);
    // Skipping an equal value also avoids failing on an attribute that may not be set but already
    // matches.
    if (there != present->end() && there->second == value) continue;
    if (calls.fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

}  // namespace settings
