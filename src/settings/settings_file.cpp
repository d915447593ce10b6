#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "settings/file_calls.h"
#include "settings/target.h"
#include "settings/working_lines.h"
#include "text/errors.h"
#include "text/messages.h"

namespace settings {

namespace {

[[noreturn]] void ThrowCannotOpen() {
  throw text::FileError(text::messages::CannotOpen(kFileName));
}

// The text of the file at `path`, found free of links, after line-break
// adjustment. The open follows no link, so that a link put in its place
// since is refused rather than read through. Reading stops one byte past the
// memo's limit: adjustment never shortens a text before its NUL and the text
// adjusted so far is a prefix of the whole adjusted text, so a text over the
// limit is known by then, however large the file.
std::string Load(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) ThrowCannotOpen();
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    ThrowCannotOpen();
  }
  std::string raw(kWorkingTextLimit + 1, '\0');
  std::size_t got = 0;
  while (got < raw.size()) {
    const ssize_t n = ::read(fd, raw.data() + got, raw.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of file, or a read error: keep what was read
    got += std::size_t(n);
  }
  ::close(fd);
  raw.resize(got);
  std::string adjusted = AdjustLineBreaks(raw);
  CheckWorkingSize(adjusted.size());
  return adjusted;
}

}  // namespace

void LoadOrCreate(std::string& text, DeferredSync* firstSync) {
  const Target target = FindTarget(SystemFileCalls());
  if (target.kind == Target::Kind::kFile) {
    text = Load(target.path);
    return;
  }
  text.clear();
  AddLine(text, "5");
  AddLine(text, "0");
  SaveWith(SystemFileCalls(), text, firstSync);
}

void Save(std::string_view text) { SaveWith(SystemFileCalls(), text); }

}  // namespace settings
