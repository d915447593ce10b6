#include "settings/settings_file.h"

#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <filesystem>
#include <system_error>

#include "settings/working_lines.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace settings {
using namespace text::literals;

namespace {

QString FileName() { return QString::fromLatin1(kFileName.data(), qsizetype(kFileName.size())); }

std::filesystem::file_status Status() {
  std::error_code ignored;  // an unreadable path counts as nothing there
  return std::filesystem::status(std::filesystem::path(kFileName), ignored);
}

[[noreturn]] void ThrowCannotCreate() {
  throw text::FileError(text::Format("ファイル %s を作成できません"_sj, kFileName));
}

[[noreturn]] void ThrowWriteError() { throw text::FileError("ストリームへの書き込みエラー"_sj); }

// The whole text into an open, unbuffered file: write() then reports the bytes
// that really reached the file; a buffered flush may drop the rest of a short
// write unnoticed.
void WriteAll(QFileDevice& file, std::string_view text) {
  const qint64 size = qint64(text.size());
  if (file.write(text.data(), size) != size) ThrowWriteError();
}

// Truncates the existing file and writes the text into it. Nothing is left to
// fall back on: a write that stops part-way leaves the bytes written so far.
void WriteInPlace(std::string_view text) {
  QFile file(FileName());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    ThrowCannotCreate();
  }
  WriteAll(file, text);
  // As durable as the replacing save, which syncs before it renames; a
  // failed sync is not reported by either.
  ::fsync(file.handle());
}

bool FileExists() { return std::filesystem::is_regular_file(Status()); }

// The file's text after line-break adjustment. Reading stops one byte past the memo's limit: adjustment never shortens a
// text before its NUL and the text adjusted so far is a prefix of the whole
// adjusted text, so a text over the limit is known by then, however large the
// file.
std::string Load() {
  QFile file(FileName());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    throw text::FileError(text::Format("ファイル %s は開けません"_sj, kFileName));
  }
  std::string raw(kWorkingTextLimit + 1, '\0');
  qint64 got = 0;
  while (got < qint64(raw.size())) {
    const qint64 n = file.read(raw.data() + got, qint64(raw.size()) - got);
    if (n <= 0) break;  // end of file, or a read error: keep what was read
    got += n;
  }
  raw.resize(std::size_t(got));
  std::string adjusted = AdjustLineBreaks(raw);
  CheckWorkingSize(adjusted.size());
  return adjusted;
}

}  // namespace

void LoadOrCreate(std::string& text) {
  if (FileExists()) {
    text = Load();
    return;
  }
  text.clear();
  AddLine(text, "5");
  AddLine(text, "0");
  Save(text);
}

void Save(std::string_view text) {
  const auto status = Status();
  const bool exists = std::filesystem::exists(status);
  if (exists) {
    if (!std::filesystem::is_regular_file(status)) ThrowCannotCreate();
    // Replacing by rename needs only a writable directory, so a read-only
    // file must be refused here: ask the file itself whether it may be
    // written (opened to append, so nothing is truncated). QSaveFile of Qt
    // 6.4 refuses it as well, but does not promise to.
    QFile probe(FileName());
    if (!probe.open(QIODevice::Append)) ThrowCannotCreate();
  }
  // First choice: a new file beside the old one that replaces it once every
  // byte is written. QSaveFile's own direct-write fallback is off: it covers
  // only a directory refusing the new file with EACCES, not one refusing it
  // otherwise (an immutable directory) nor a rename that is refused.
  QSaveFile file(FileName());
  file.setDirectWriteFallback(false);
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    // On a short write the temporary file is discarded (no commit), and the
    // old file stays untouched.
    WriteAll(file, text);
    if (file.commit()) return;
    if (!exists) ThrowWriteError();
    // The new file could not take the old one's place (a sticky directory
    // and someone else's file): the old file is written itself.
  } else if (!exists) {
    ThrowCannotCreate();  // no file, and none can be made
  }
  // The directory takes no new file, but the old file may be written.
  WriteInPlace(text);
}

}  // namespace settings
