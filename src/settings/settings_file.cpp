#include "settings/settings_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/descriptor.h"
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

// The text of the file the walk found, after line-break adjustment. It is
// opened by its name in the directory the walk holds, following no link and
// never waiting (a FIFO put in its place does not hold the window), and read
// only when it is still the regular file the walk reached. Reading stops one
// byte past the memo's limit: adjustment never shortens a text before its NUL
// and the text adjusted so far is a prefix of the whole adjusted text, so a
// text over the limit is known by then, however large the file.
std::string Load(const FileCalls& calls, const Target& target) {
  Descriptor fd(calls, calls.openat(target.directory.get(), target.name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
  if (!fd) ThrowCannotOpen();
  struct stat status {};
  if (calls.fstat(fd.get(), &status) != 0 || !target.IsWalkedFile(status)) ThrowCannotOpen();
  std::string raw(kWorkingTextLimit + 1, '\0');
  // A read error keeps what was read before it, as the end of the file would.
  raw.resize(ReadAllAt(calls, fd.get(), raw.data(), raw.size()).got);
  fd.Close();
  std::string adjusted = AdjustLineBreaks(raw);
  CheckWorkingSize(adjusted.size());
  return adjusted;
}

}  // namespace

void LoadOrCreateWith(const FileCalls& calls, std::string& text, DeferredSync* firstSync) {
  {
    const Target target = FindTarget(calls);
    if (target.kind == Target::Kind::kFile) {
      text = Load(calls, target);
      return;
    }
  }
  text.clear();
  AddLine(text, "5");
  AddLine(text, "0");
  SaveWith(calls, text, firstSync);
}

void LoadOrCreate(std::string& text, DeferredSync* firstSync) {
  LoadOrCreateWith(SystemFileCalls(), text, firstSync);
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

void Save(std::string_view text) { SaveWith(SystemFileCalls(), text); }

}  // namespace settings
