// Fuzz target: the settings file and its working lines.
//
// The whole input is the content of a "Calendar.ini". For each input:
// - line-break adjustment is compared with a reference and must be
//   idempotent, leave no NUL and no lone CR or LF;
// - the lines of the adjusted text (and of the raw bytes) are compared with a
//   split at CR LF written here: count, bytes, the 4096-byte cut, missing
//   lines reading empty, and joining them again giving the text back;
// - the two codes either parse as TryStrToInt reads their lines or raise
//   ConvertError with the line quoted;
// - ReplaceLine, WriteLineAdding and AddLine, at indices around the line
//   count and with short, odd and limit-sized lines, give exactly the bytes
//   expected (other lines untouched) or the memo-limit error with the text
//   unchanged;
// - through real files in a private directory: the raw bytes load as their
//   adjustment (or the memo-limit error, the text unchanged), a saved text is
//   on disk byte for byte and loads back as itself, also written in place over
//   the raw bytes (the file given a second name, which holds the text too).
// Now and then the input is repeated to just around the memo's limit, so
// that the limit is met from both sides on the file path too.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/codes.h"
#include "settings/settings_file.h"
#include "settings/working_lines.h"
#include "text/errors.h"
#include "text/integer.h"
#include "text/sjis.h"

using namespace text::literals;

namespace {

constexpr std::size_t kLimit = 65535;
constexpr std::size_t kLineCut = 4096;
constexpr const char* kFile = "Calendar.ini";

std::string_view currentInput;

void Dump(const char* name, std::string_view bytes) {
  std::fprintf(stderr, "  %s (%zu bytes):", name, bytes.size());
  const std::size_t shown = bytes.size() < 512 ? bytes.size() : 512;
  for (std::size_t i = 0; i < shown; ++i) {
    std::fprintf(stderr, " %02X", static_cast<unsigned char>(bytes[i]));
  }
  std::fprintf(stderr, "%s\n", shown < bytes.size() ? " ..." : "");
}

void RemovePrivateDir();

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings: %s\n", what);
  Dump("input", currentInput);
  RemovePrivateDir();  // abort() skips the exit handlers
  std::abort();
}

void Expect(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// ---- references -----------------------------------------------------------

// Line-break adjustment, another way round: the text up to its first NUL is
// cut into pieces at every break (CR LF taken as one, else a lone CR or LF),
// and the pieces are joined with CR LF.
std::string ReferenceAdjust(std::string_view raw) {
  const void* nul = std::memchr(raw.data(), '\0', raw.size());
  if (nul != nullptr)
    raw = raw.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - raw.data()));
  std::string out;
  std::size_t pieceStart = 0;
  std::size_t i = 0;
  while (i < raw.size()) {
    std::size_t breakLength = 0;
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      breakLength = 2;
    } else if (raw[i] == '\r' || raw[i] == '\n') {
      breakLength = 1;
    }
    if (breakLength == 0) {
      ++i;
      continue;
    }
    out.append(raw, pieceStart, i - pieceStart);
    out += "\r\n";
    i += breakLength;
    pieceStart = i;
  }
  out.append(raw, pieceStart, raw.size() - pieceStart);
  return out;
}

// Where each line lies in a text: [begin, end), without its CR LF. A text
// ending in CR LF has no line after it.
struct Span {
  std::size_t begin;
  std::size_t end;
};

std::vector<Span> SplitLines(std::string_view t) {
  std::vector<Span> lines;
  std::size_t begin = 0;
  std::size_t i = 0;
  while (i + 1 < t.size()) {
    if (t[i] == '\r' && t[i + 1] == '\n') {
      lines.push_back({begin, i});
      i += 2;
      begin = i;
    } else {
      ++i;
    }
  }
  if (begin < t.size()) lines.push_back({begin, t.size()});
  return lines;
}

bool EndsWithBreak(std::string_view t) { return t.size() >= 2 && t.substr(t.size() - 2) == "\r\n"; }

bool IsMemoLimitError(const text::RangeError& error) {
  return error.Message() == "文字列の大きさが メモ の制限を越えました"_sj;
}

// ---- line reading ---------------------------------------------------------

void CheckLines(std::string_view t, bool adjusted) {
  const std::vector<Span> spans = SplitLines(t);
  const int count = settings::LineCount(t);
  Expect(count >= 0 && static_cast<std::size_t>(count) == spans.size(),
         "LineCount differs from the split at CR LF");

  bool allShort = true;
  std::string joined;
  for (int i = 0; i < count; ++i) {
    const Span span = spans[static_cast<std::size_t>(i)];
    const std::string line = settings::Line(t, i);
    const std::string_view whole = t.substr(span.begin, span.end - span.begin);
    Expect(line.size() <= kLineCut, "Line is longer than 4096 bytes");
    Expect(line == whole.substr(0, kLineCut), "Line differs from the bytes between breaks");
    if (adjusted) {
      Expect(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos,
             "a line of an adjusted text holds CR or LF");
    }
    if (whole.size() > kLineCut) allShort = false;
    if (i > 0) joined += "\r\n";
    joined += line;
  }
  if (count > 0 && EndsWithBreak(t)) joined += "\r\n";
  if (allShort) Expect(joined == t, "joining the lines with CR LF does not give the text back");

  for (int missing : {-1, count, count + 1, INT_MIN, INT_MAX}) {
    Expect(settings::Line(t, missing).empty(), "a line that does not exist reads as something");
  }
}

// ---- codes ----------------------------------------------------------------

template <typename Code>
void CheckCode(Code code, std::string_view t, int index) {
  const std::string line = settings::Line(t, index);
  const std::optional<std::int32_t> value = text::TryStrToInt(line);
  try {
    const std::int32_t got = code(t);
    Expect(value.has_value() && got == *value, "a code reads differently from its line");
  } catch (const text::ConvertError& error) {
    Expect(!value.has_value(), "a code line that is an integer raises ConvertError");
    Expect(error.Message() == "'" + line + "' " + "は整数ではありません"_sj,
           "a code's error does not quote its line");
  }
}

// ---- line writing ---------------------------------------------------------

// Runs `edit` on a copy of `t` and compares the result with `expected`, or,
// when the expected size is over the limit, with the memo-limit error and an
// unchanged text. `expectedSize` is given separately so that a huge result
// is never built.
template <typename Edit>
void CheckEdit(std::string_view t, std::uint64_t expectedSize, const std::string* expected,
               Edit edit, const char* what) {
  std::string copy(t);
  try {
    edit(copy);
  } catch (const text::RangeError& error) {
    Expect(IsMemoLimitError(error), "a line edit raises a range error with another message");
    Expect(expectedSize > kLimit, what);
    Expect(copy == t, "a line edit over the limit changes the text");
    return;
  }
  Expect(expectedSize <= kLimit, what);
  Expect(expected != nullptr && copy == *expected, what);
}

// Which lines and indices are tried is chosen by `pick` (bits of the input's
// hash), so that each input costs little and the fuzzer gets through many:
// two of the short lines each time; on one input in eight also two lines of
// about the limit's size (64 KB copies per edit), a pair of adjacent sizes,
// because each edit meets the limit at a slightly different line size (breaks
// added, the old line's bytes); the largest index on a quarter of the inputs
// (the refusal is an exception, slow under the sanitizers).
void CheckEdits(std::string_view t, std::string_view raw, std::uint32_t pick) {
  const std::vector<Span> spans = SplitLines(t);
  const auto count = static_cast<std::int64_t>(spans.size());
  const bool needsBreak = !t.empty() && !EndsWithBreak(t);

  // Short lines: empty, a code, a bit of the input itself (it may hold breaks
  // and NULs), one byte past the read cut.
  const std::string shortLines[] = {"", "7", std::string(raw.substr(0, 40)),
                                    std::string(kLineCut + 1, 'a')};
  std::vector<std::string> lines = {shortLines[pick % 4]};
  if ((pick >> 2) % 4 != pick % 4) lines.push_back(shortLines[(pick >> 2) % 4]);
  const std::size_t bigStart = lines.size();
  if ((pick >> 4) % 8 == 0) {
    const std::int64_t room = std::int64_t{kLimit} - static_cast<std::int64_t>(t.size());
    const std::int64_t first = room - 4 + static_cast<std::int64_t>((pick >> 7) % 6);
    for (std::int64_t length : {first, first + 1}) {
      if (length > 0) lines.emplace_back(static_cast<std::size_t>(length), '9');
    }
  }

  std::vector<std::int64_t> indices = {-1, 0, 1, 2, count - 1, count, count + 1, count + 3};
  if ((pick >> 10) % 4 == 0) indices.push_back(INT_MAX);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string& line = lines[l];
    const bool big = l >= bigStart;
    const bool hasBreak =
        line.find('\r') != std::string::npos || line.find('\n') != std::string::npos;
    for (std::int64_t index : indices) {
      // Limit-sized lines only where the limit is met: the last line and
      // the first one past it (keeps the run fast).
      if (big && index != count - 1 && index != count) continue;
      if (index < INT_MIN || index > INT_MAX) continue;
      const int i = static_cast<int>(index);

      // ReplaceLine: only an existing line changes, breaks stay.
      std::string replaced;
      std::uint64_t replacedSize = t.size();
      if (index >= 0 && index < count) {
        const Span span = spans[static_cast<std::size_t>(index)];
        replacedSize = std::uint64_t{t.size()} - (span.end - span.begin) + line.size();
        if (replacedSize <= kLimit) {
          replaced.append(t.substr(0, span.begin)).append(line).append(t.substr(span.end));
        }
      } else {
        replaced = std::string(t);
      }
      CheckEdit(
          t, replacedSize, &replaced, [&](std::string& s) { settings::ReplaceLine(s, i, line); },
          "ReplaceLine gives other bytes than the line rules");

      // WriteLineAdding: as ReplaceLine for an existing line; else empty lines
      // are added up to the one written, which ends in CR LF.
      if (index < 0) {
        const std::string same(t);
        CheckEdit(
            t, t.size(), &same, [&](std::string& s) { settings::WriteLineAdding(s, i, line); },
            "WriteLineAdding at a negative index changes the text");
      } else if (index < count) {
        CheckEdit(
            t, replacedSize, &replaced,
            [&](std::string& s) { settings::WriteLineAdding(s, i, line); },
            "WriteLineAdding on an existing line differs from ReplaceLine");
      } else {
        const std::uint64_t empties = static_cast<std::uint64_t>(index - count);
        const std::uint64_t size = t.size() + (needsBreak ? 2 : 0) + 2 * empties + line.size() + 2;
        std::string added;
        if (size <= kLimit) {
          added = std::string(t);
          if (needsBreak) added += "\r\n";
          for (std::uint64_t e = 0; e < empties; ++e) added += "\r\n";
          added.append(line).append("\r\n");
        }
        CheckEdit(
            t, size, &added, [&](std::string& s) { settings::WriteLineAdding(s, i, line); },
            "WriteLineAdding past the last line gives other bytes than the line rules");
        if (size <= kLimit && !hasBreak) {
          Expect(settings::LineCount(added) == i + 1,
                 "a line added by WriteLineAdding is not the last line");
          Expect(settings::Line(added, i) == line.substr(0, kLineCut),
                 "a line added by WriteLineAdding reads otherwise");
        }
      }
    }

    // AddLine: the line on a line of its own, ending in CR LF.
    const std::uint64_t size = t.size() + (needsBreak ? 2 : 0) + line.size() + 2;
    std::string added;
    if (size <= kLimit) {
      added = std::string(t);
      if (needsBreak) added += "\r\n";
      added.append(line).append("\r\n");
    }
    CheckEdit(
        t, size, &added, [&](std::string& s) { settings::AddLine(s, line); },
        "AddLine gives other bytes than the line rules");
  }
}

// ---- files ----------------------------------------------------------------

void WriteFileBytes(std::string_view bytes) {
  std::FILE* f = std::fopen(kFile, "wb");
  if (f == nullptr) Fail("cannot write the test file");
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
    Fail("short test write");
  if (std::fclose(f) != 0) Fail("cannot close the test file");
}

std::string ReadFileBytes(const char* name = kFile) {
  std::ifstream in(name, std::ios::binary);
  if (!in) Fail("the saved file cannot be read back");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The raw bytes as a file: loading gives their adjustment, or the memo-limit
// error and the text as it was.
void CheckLoad(std::string_view raw, const std::string& adjusted) {
  WriteFileBytes(raw);
  std::string t = "previous\r\ntext";
  try {
    settings::LoadOrCreate(t);
  } catch (const text::RangeError& error) {
    Expect(IsMemoLimitError(error), "loading raises a range error with another message");
    Expect(adjusted.size() > kLimit, "a file whose text fits is refused as too large");
    Expect(t == "previous\r\ntext", "a refused load changes the working lines");
    return;
  }
  Expect(adjusted.size() <= kLimit, "a file whose text is too large is loaded");
  Expect(t == adjusted, "a loaded file differs from its adjusted bytes");
}

// A saved text is on disk byte for byte; loading it gives its adjustment
// (the text itself when it was adjusted already) and saving that again
// writes the same bytes once more. With `linked`, the file has a second name
// and is written in place, over the raw input's bytes (longer or shorter than
// the text): both names hold exactly the text each time.
void CheckSaveLoad(const std::string& t, bool linked) {
  constexpr const char* kSecond = "Second.ini";
  if (linked) std::filesystem::create_hard_link(kFile, kSecond);
  settings::Save(t);
  Expect(ReadFileBytes() == t, "the saved file differs from the text");
  if (linked) Expect(ReadFileBytes(kSecond) == t, "the file's second name holds other bytes");
  std::string loaded;
  settings::LoadOrCreate(loaded);
  Expect(loaded == settings::AdjustLineBreaks(t), "a saved text loads back otherwise");
  settings::Save(loaded);
  Expect(ReadFileBytes() == loaded, "saving the loaded text writes other bytes");
  if (linked) {
    Expect(ReadFileBytes(kSecond) == loaded, "the file's second name holds other bytes");
    std::filesystem::remove(kSecond);
  }
}

void CheckDefaultFile() {
  std::filesystem::remove(kFile);
  std::string t = "old";
  settings::LoadOrCreate(t);
  Expect(t == "5\r\n0\r\n", "without a file the working lines are not 5, 0");
  Expect(ReadFileBytes() == "5\r\n0\r\n",
         "without a file the default file is not 35 0D 0A 30 0D 0A");
}

// The input repeated to `length` bytes.
std::string Repeat(std::string_view raw, std::size_t length) {
  std::string out;
  out.reserve(length);
  while (out.size() < length) out.append(raw.substr(0, length - out.size()));
  return out;
}

// Near the limit, where one adjusted byte decides: the raw length at which
// the adjusted text just fits if every lone break doubles, and one byte past
// what the reading keeps (65536 bytes). Each costs a few milliseconds under
// the sanitizers, hence only on some inputs.
void CheckNearLimit(std::string_view raw) {
  const std::string full = Repeat(raw, kLimit + 2);
  std::size_t loneBreaks = 0;
  for (std::size_t i = 0; i < kLimit; ++i) {
    if (full[i] == '\n' ? (i == 0 || full[i - 1] != '\r') : full[i] == '\r' && full[i + 1] != '\n')
      ++loneBreaks;
  }
  const std::string_view fits(full.data(), kLimit - loneBreaks);
  const std::string adjusted = settings::AdjustLineBreaks(fits);
  Expect(adjusted == ReferenceAdjust(fits),
         "AdjustLineBreaks differs from the reference near the limit");
  CheckLoad(fits, adjusted);
  const std::string_view over(full.data(), kLimit + 2);
  CheckLoad(over, settings::AdjustLineBreaks(over));
}

std::uint32_t Hash(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

std::string privateDir;

void RemovePrivateDir() {
  if (chdir("/") != 0) return;
  std::error_code ignored;
  std::filesystem::remove_all(privateDir, ignored);
}

// All file work happens in a directory of this process's own, on a memory
// file system when there is one, so that saves cost no disk flushes.
void EnterPrivateDir() {
  std::string base = "/dev/shm";
  if (access(base.c_str(), W_OK | X_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = base + "/calendar-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::perror("fuzz_settings: private directory");
    std::exit(1);
  }
  privateDir = pattern;
  std::atexit(RemovePrivateDir);
}

// The process works in its private directory from the start, so paths on the
// command line (corpus directories, -artifact_prefix=, -dict= …) are made
// absolute first, against the directory the fuzzer was started in; and where
// no artifact prefix is given, crashing inputs still land in that directory.
void MakeArgumentsAbsolute(int* argc, char*** argv) {
  static std::vector<std::string> owned;
  static std::vector<char*> pointers;
  const std::filesystem::path start = std::filesystem::current_path();
  auto absolute = [&](std::string_view path) {
    if (path.empty() || path.front() == '/') return std::string(path);
    std::string out = (start / std::string(path)).string();
    if (path.back() == '/') out += '/';  // a prefix stays a prefix
    return out;
  };
  bool hasArtifactPrefix = false;
  owned.emplace_back((*argv)[0]);
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = (*argv)[i];
    if (arg.front() != '-') {
      owned.push_back(absolute(arg));
      continue;
    }
    std::string rewritten(arg);
    for (std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                  "-seed_inputs=", "-features_dir=", "-mutation_graph_file="}) {
      if (arg.substr(0, flag.size()) == flag) {
        rewritten = std::string(flag) + absolute(arg.substr(flag.size()));
      }
    }
    if (arg.substr(0, 17) == "-artifact_prefix=") hasArtifactPrefix = true;
    owned.push_back(rewritten);
  }
  if (!hasArtifactPrefix) owned.push_back("-artifact_prefix=" + start.string() + "/");
  for (std::string& s : owned) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(owned.size());
  *argv = pointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  MakeArgumentsAbsolute(argc, argv);
  EnterPrivateDir();
  CheckDefaultFile();
  // A directory of that name counts as no file: the default lines are made,
  // and saving them fails with the create error.
  std::filesystem::remove(kFile);
  std::filesystem::create_directory(kFile);
  std::string t = "old";
  try {
    settings::LoadOrCreate(t);
    Fail("a directory named Calendar.ini loads");
  } catch (const text::FileError& error) {
    Expect(error.Message() == "ファイル Calendar.ini を作成できません"_sj,
           "the create error has another message");
  }
  Expect(t == "5\r\n0\r\n", "a directory named Calendar.ini does not give the default lines");
  std::filesystem::remove(kFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  currentInput = raw;

  // Adjustment.
  const std::string adjusted = settings::AdjustLineBreaks(raw);
  Expect(adjusted == ReferenceAdjust(raw), "AdjustLineBreaks differs from the reference");
  Expect(settings::AdjustLineBreaks(adjusted) == adjusted, "AdjustLineBreaks is not idempotent");
  Expect(adjusted.find('\0') == std::string::npos, "an adjusted text holds a NUL");
  for (std::size_t i = 0; i < adjusted.size(); ++i) {
    if (adjusted[i] == '\r')
      Expect(i + 1 < adjusted.size() && adjusted[i + 1] == '\n',
             "an adjusted text holds a lone CR");
    if (adjusted[i] == '\n')
      Expect(i > 0 && adjusted[i - 1] == '\r', "an adjusted text holds a lone LF");
  }

  // Reading lines and codes.
  CheckLines(adjusted, true);
  CheckLines(raw, false);
  CheckCode(settings::PositionCode, adjusted, 0);
  CheckCode(settings::StartPageCode, adjusted, 1);

  // Which of the slower checks run is chosen by the input's hash, so that a
  // crashing input reproduces the same way.
  const std::uint32_t h = Hash(raw);

  // Writing lines, on the working lines and on arbitrary bytes.
  CheckEdits(adjusted, raw, h);
  CheckEdits(raw, raw, h >> 16 | h << 16);

  // Files: every input is loaded from a real file; a quarter of them go
  // through save and load again, half of those written in place (a second
  // name of the file), over the raw bytes.
  CheckLoad(raw, adjusted);
  if (adjusted.size() <= kLimit && (h >> 12) % 4 == 0) {
    const bool linked = (h >> 16) % 2 == 0;
    switch ((h >> 14) % 3) {
      case 0: CheckSaveLoad(adjusted, linked); break;
      case 1:
        CheckSaveLoad(raw.substr(0, raw.find('\0')), linked);
        break;  // lone breaks as they are
      default: {
        std::string edited = adjusted;
        try {
          settings::WriteLineAdding(edited, 1, "1");
        } catch (const text::RangeError&) {
          edited = adjusted;  // no room for the line; checked above
        }
        CheckSaveLoad(edited, linked);
      }
    }
  }
  if (!raw.empty() && (h >> 20) % 256 == 0) CheckNearLimit(raw);
  if ((h >> 26) % 64 == 1) CheckDefaultFile();
  return 0;
}
