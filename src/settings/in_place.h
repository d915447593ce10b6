// The parts of a save that write an open file: the whole text from its first
// byte, and the old file written over in place where no new file can take its
// place, with the old text put back when that write fails.
#pragma once

#include <sys/stat.h>

#include <string_view>

#include "settings/descriptor.h"

namespace settings {

struct FileCalls;

[[noreturn]] void ThrowCannotCreate();
[[noreturn]] void ThrowWriteError();

// Writes `text` over the old file `old` (open for writing, and for reading
// when `readable`; `status` its fstat) and syncs it: the same file, with its
// links, owner, mode, ACL and attributes, keeps the new text. Nothing is cut
// before the new bytes are all written: the bytes about to be overwritten
// are read first, the text written over them, and only then the file cut to
// the text's length. A write or cut that fails puts the old bytes back and
// the old length (a file that could not be read is left as the failure left
// it) and raises "ストリームへの書き込みエラー"; so does a failing sync, which
// leaves the new text. Raises the same, touching nothing, when the old bytes
// cannot be read.
void WriteInPlace(const FileCalls& calls, Descriptor old, bool readable, const struct stat& status,
                  std::string_view text);

}  // namespace settings
