#include "settings/settings_file.h"

#include <QFile>
#include <QString>
#include <filesystem>
#include <system_error>

#include "settings/file_calls.h"
#include "settings/working_lines.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace settings {
using namespace text::literals;

namespace {

QString FileName() { return QString::fromLatin1(kFileName.data(), qsizetype(kFileName.size())); }

bool FileExists() {
  std::error_code ignored;  // an unreadable path counts as nothing there
  return std::filesystem::is_regular_file(std::filesystem::path(kFileName), ignored);
}

// The file's text after line-break adjustment. Reading stops one byte past the memo's limit:
// adjustment never shortens a text before its NUL and the text adjusted so far is a prefix of the
// whole adjusted text, so a text over the limit is known by then, however large the file.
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

void LoadOrCreate(std::string& text, DeferredSync* firstSync) {
  if (FileExists()) {
    text = Load();
    return;
  }
  text.clear();
  AddLine(text, "5");
  AddLine(text, "0");
  SaveWith(SystemFileCalls(), text, firstSync);
}

void Save(std::string_view text) { SaveWith(SystemFileCalls(), text); }

}  // namespace settings
