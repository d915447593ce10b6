// What a test looks at in a file beyond its bytes: its inode, its extended
// attributes, and access ACLs written as the kernel keeps them (the
// "system.posix_acl_*" attributes), so that no ACL library is needed.
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace settings {

inline constexpr const char* kAccessAcl = "system.posix_acl_access";
inline constexpr const char* kDefaultAcl = "system.posix_acl_default";

// ACL entry tags, as in <linux/posix_acl.h>.
inline constexpr std::uint16_t kAclUserObject = 0x01, kAclUser = 0x02, kAclGroupObject = 0x04,
                               kAclGroup = 0x08, kAclMask = 0x10, kAclOther = 0x20;

struct AclEntry {
  std::uint16_t tag;
  std::uint16_t permissions;  // rwx as 4, 2, 1
  std::uint32_t id = 0xFFFFFFFF;
};

// The attribute value of an ACL: version 2, then each entry, little-endian.
inline std::string AclBytes(const std::vector<AclEntry>& entries) {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const auto& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return bytes;
}

inline ino_t InodeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The value of attribute `name` of the file at `path`; "" when it has none.
inline std::string AttributeOf(const std::string& path, const char* name) {
  std::string value(65536, '\0');
  const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
  value.resize(size > 0 ? std::size_t(size) : 0);
  return value;
}

}  // namespace settings
