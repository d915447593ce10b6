#include "settings/in_place.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "settings/file_calls.h"
#include "settings/settings_file.h"
#include "text/errors.h"
#include "text/messages.h"

namespace settings {

void ThrowCannotCreate() { throw text::FileError(text::messages::CannotCreate(kFileName)); }

void ThrowWriteError() { throw text::FileError(text::messages::WriteError()); }

bool WriteAllAt(const FileCalls& calls, int fd, std::string_view text, off_t offset) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        calls.pwrite(fd, text.data() + done, text.size() - done, offset + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

namespace {

// The first `size` bytes of `fd`, fewer where the file ends before; nothing
// when a read fails.
bool ReadHead(const FileCalls& calls, int fd, std::size_t size, std::string& head) {
  head.assign(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = calls.pread(fd, head.data() + got, size - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += std::size_t(n);
  }
  head.resize(got);
  return true;
}

}  // namespace

void WriteInPlace(const FileCalls& calls, Descriptor old, bool readable, const struct stat& status,
                  std::string_view text) {
  // Only the bytes the text goes over are needed to put the old text back:
  // the file is cut only once the text is whole, at its end.
  std::string head;
  off_t oldSize = status.st_size;
  if (readable) {
    if (!ReadHead(calls, old.get(), std::min(std::size_t(status.st_size), text.size()), head))
      ThrowWriteError();
    if (head.size() < std::min(std::size_t(status.st_size), text.size()))
      oldSize = off_t(head.size());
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
