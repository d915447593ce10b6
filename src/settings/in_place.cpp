#include "settings/in_place.h"

#include <algorithm>
#include <string>

#include "settings/file_calls.h"
#include "settings/settings_file.h"
#include "text/errors.h"
#include "text/messages.h"

namespace settings {

void ThrowCannotCreate() { throw text::FileError(text::messages::CannotCreate(kFileName)); }

void ThrowWriteError() { throw text::FileError(text::messages::WriteError()); }

void WriteInPlace(const FileCalls& calls, Descriptor old, bool readable, const struct stat& status,
                  std::string_view text) {
  // Only the bytes the text goes over are needed to put the old text back:
  // the file is cut only once the text is whole, at its end.
  std::string head;
  off_t oldSize = status.st_size;
  if (readable) {
    head.assign(std::min(std::size_t(status.st_size), text.size()), '\0');
    const ReadAll read = ReadAllAt(calls, old.get(), head.data(), head.size());
    if (read.failed) ThrowWriteError();
    // A file that ends sooner than it said has only those bytes to put back.
    if (read.got < head.size()) oldSize = off_t(read.got);
    head.resize(read.got);
  }
  if (!WriteAllAt(calls, old.get(), text) || calls.ftruncate(old.get(), off_t(text.size())) != 0) {
    if (readable && WriteAllAt(calls, old.get(), head) && calls.ftruncate(old.get(), oldSize) == 0)
      calls.fsync(old.get());
    ThrowWriteError();
  }
  const bool synced = calls.fsync(old.get()) == 0;
  if (!old.Close() || !synced) ThrowWriteError();
}

}  // namespace settings
