// A file's extended attributes, its access ACL among them
// ("system.posix_acl_access"), read from one descriptor and given to another,
// so that a new file replacing an old one is the same file to everyone who
// reads its permissions or its attributes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace settings {

struct FileCalls;

// Name and value of each attribute, in the order the file system lists them.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The attributes of the open file `fd`; none where its file system keeps no
// attributes (ENOTSUP). Nothing when they cannot be read.
std::optional<Attributes> ReadAttributes(const FileCalls& calls, int fd);

// Makes the attributes of the open file `fd` exactly `wanted`: sets each one
// that differs, removes each one it has and `wanted` has not (such as the
// ACL a new file takes from its directory's default ACL). Returns false when
// one cannot be set or removed; the file is then half-way.
bool GiveAttributes(const FileCalls& calls, int fd, const Attributes& wanted);

}  // namespace settings
