/*
 * Checks loading and saving of the settings file against real files in the test's own directory. A
 * typical case writes bytes, sets modes or owners, calls LoadOrCreate or Save, then compares the
 * working text, the error message, the bytes on disk and the directory's entries. Cases that
 * depend on refused access or a file size cap run the call through RunInChild, so the parent can
 * go on to inspect the files with its own rights and limits. The order matters there: contents
 * first, then owner and modes, then the child.
 */
#include "settings/settings_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/child.h"
#include "settings/fresh_directory.h"
#include "settings/working_lines.h"
#include "support/errors.h"
#include "support/files.h"
#include "text/errors.h"
#include "text/sjis.h"

namespace settings {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kName(kFileName);
// The expected messages are UTF-8 literals, since ErrorOf converts the error's Shift-JIS text
// before returning it.
const std::string kCannotOpen = "ファイル Calendar.ini は開けません";
const std::string kCannotCreate = "ファイル Calendar.ini を作成できません";
const std::string kWriteError = "ストリームへの書き込みエラー";
const std::string kTooLarge = "文字列の大きさが メモ の制限を越えました";

using SettingsFileTest = FreshDirectoryTest;

TEST_F(SettingsFileTest, FirstStartWritesTheDefaultFile) {
  // Stale text, to show that loading replaces what the string held instead of appending to it.
  std::string text = "old\r\n";
  LoadOrCreate(text);
  EXPECT_EQ(text, "5\r\n0\r\n");
  EXPECT_EQ(ReadBytes(), "\x35\x0D\x0A\x30\x0D\x0A");
  // The settings file is the sole entry, so writing it left no helper file behind.
  EXPECT_EQ(Entries(), std::vector<std::string>{kName});
}

// One file content and what loading makes of it; `file` holds the raw bytes on disk before the
// load.
struct LoadRow {
  const char* name;
  std::string file;
  std::string text;  // the working lines after loading, and the bytes a save writes
};

TEST_F(SettingsFileTest, LoadsAdjustedBytesAndSavesThemBack) {
  // 0x81 opens a two-byte character that 0xFF cannot complete. Such bytes must pass through
  // unchanged, with just the break after them adjusted.
  const std::string invalidSjis = "\x81\xFF\x80\xFD";
  // The `s` suffix on the NUL row keeps the bytes after \0 in the string; a plain literal would
  // end there. The empty file row shows that an existing empty file stays empty and does not get
  // the default lines.
  const LoadRow rows[] = {
      {"lone LF, no final break", "\x37\x0A\x31", "\x37\x0D\x0A\x31"},
      {"lone CR", "3\r1\r", "3\r\n1\r\n"},
      {"NUL ends the text", "9\r\n1\r\n\0junk"s, "9\r\n1\r\n"},
      {"invalid Shift-JIS extra line", "5\r\n0\r\n" + invalidSjis + "\n",
       "5\r\n0\r\n" + invalidSjis + "\r\n"},
      {"empty file", "", ""},
      {"one line", "5\r\n", "5\r\n"},
  };
  for (const auto& row : rows) {
    WriteBytes(row.file);
    std::string text = "old\r\n";
    LoadOrCreate(text);
    EXPECT_EQ(text, row.text) << row.name;
    EXPECT_EQ(ReadBytes(), row.file) << row.name << ": loading does not write";
    Save(text);
    EXPECT_EQ(ReadBytes(), row.text) << row.name;
  }
}

struct LimitRow {
  const char* name;
  std::string head;           // the file's first bytes
  std::uintmax_t sparseSize;  // then grown to this size with zero bytes, if larger
  std::string error;          // "" when it loads
  // Size of the text after the NUL cut and the break adjustment; not looked at when an error is
  // expected.
  std::size_t loadedSize;
};

TEST_F(SettingsFileTest, RefusesTextsBeyondTheMemoLimit) {
  // The limit is 65535 bytes and applies to the adjusted text, not to the file. In the third row
  // 32767 + 1 = 32768 lone LFs fit as they stand, but as CR LF they take 65536 bytes, one too
  // many. In the fourth the file is over the limit, yet the cut at the NUL leaves 6 bytes.
  const std::size_t limit = kWorkingTextLimit;
  const std::uintmax_t hundredMegabytes = 100u << 20;
  const LimitRow rows[] = {
      {"exactly the limit", std::string(limit, 'x'), 0, "", limit},
      {"one byte more", std::string(limit + 1, 'x'), 0, kTooLarge, 0},
      {"over only after adjustment", std::string(limit / 2 + 1, '\n'), 0, kTooLarge, 0},
      {"under after the NUL cut", "5\r\n0\r\n" + std::string(1, '\0') + std::string(limit, 'x'), 0,
       "", 6},
      {"100 MB, text at the start", std::string(limit + 100, 'x'), hundredMegabytes, kTooLarge, 0},
      {"100 MB of zeros after the text", "7\r\n1\r\n", hundredMegabytes, "", 6},
  };
  for (const auto& row : rows) {
    WriteBytes(row.head);
    // Guarded because resize_file also shrinks: a row with sparseSize 0 would otherwise lose its
    // content.
    if (row.sparseSize > row.head.size()) fs::resize_file(kName, row.sparseSize);
    std::string text = "old\r\n";
    EXPECT_EQ(ErrorOf([&] { LoadOrCreate(text); }), row.error) << row.name;
    // 5 is the size of "old\r\n": a refused load leaves the caller's text as it was.
    EXPECT_EQ(text.size(), row.error.empty() ? row.loadedSize : 5) << row.name;
  }
}

// A directory under the file's name is reported as a failure to create, not to open, because the
// load goes on to save the default lines and that save fails.
TEST_F(SettingsFileTest, DirectoryOfThatNameCannotBeCreated) {
  fs::create_directory(kName);
  std::string text;
  EXPECT_EQ(ErrorOf([&] { LoadOrCreate(text); }), kCannotCreate);
  EXPECT_EQ(text, "5\r\n0\r\n");  // cleared and filled before the save failed
  EXPECT_EQ(ErrorOf([] { Save("7\r\n1\r\n"); }), kCannotCreate);
  EXPECT_TRUE(fs::is_directory(kName));
}

TEST_F(SettingsFileTest, SaveReplacesTheFileKeepingItsPermissions) {
  WriteBytes("5\r\n0\r\n");
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a save
  // that forgot to carry the mode over would show.
  fs::permissions(kName, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No final break here: a save writes the text as given and adds nothing.
  Save("3\r\n1");
  EXPECT_EQ(ReadBytes(), "3\r\n1");
  EXPECT_EQ(fs::status(kName).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), std::vector<std::string>{kName});
}

TEST_F(SettingsFileTest, UnreadableFileCannotBeOpened) {
  WriteBytes("5\r\n0\r\n");
  fs::permissions(kName, fs::perms::none);
  // With the directory open to everyone, the file's own mode is all that can stop the load.
  OpenDirectory(fs::perms::all);
  // Run as an unprivileged user, because root reads files whatever their mode bits say.
  const auto outcome = RunInChild(
      [] {
        std::string text;
        LoadOrCreate(text);
      },
      true);
  if (!outcome.ran) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(outcome.message, kCannotOpen);
}

struct RefusedSaveRow {
  const char* name;
  bool withFile;  // a file "5\r\n0\r\n" is there before the save
  // Mode of the existing file; unused when withFile is false.
  fs::perms file;
  fs::perms directory;
};

// Where neither a new file nor the old one may be written, the save is
// refused and the old file kept as it was.
TEST_F(SettingsFileTest, ReadOnlyPlacesCannotBeCreated) {
  using fs::perms;
  const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
  const perms readOnlyDirectory =
      readOnly | perms::owner_exec | perms::group_exec | perms::others_exec;
  // In the first row the directory would let a new file be renamed over the old one, yet the save
  // must still respect the file's read-only mode.
  const RefusedSaveRow rows[] = {
      {"read-only file", true, readOnly, perms::all},
      {"read-only file in a read-only directory", true, readOnly, readOnlyDirectory},
      {"no file, read-only directory", false, perms::none, readOnlyDirectory},
  };
  for (const auto& row : rows) {
    OpenDirectory(perms::all);
    fs::remove(kName);
    if (row.withFile) {
      WriteBytes("5\r\n0\r\n");
      fs::permissions(kName, row.file);
    }
    // Closed last, since the file above has to be made while the directory is still writable.
    OpenDirectory(row.directory);
    const auto outcome = RunInChild([] { Save("7\r\n1\r\n"); }, true);
    if (!outcome.ran) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(outcome.message, kCannotCreate) << row.name;
    if (row.withFile) {
      EXPECT_EQ(ReadBytes(), "5\r\n0\r\n") << row.name;
      const auto loaded = RunInChild(
          [] {
            std::string text;
            LoadOrCreate(text);
          },
          true);
      EXPECT_EQ(loaded.message, "") << row.name << ": still loads";
    }
    // One entry or none: a refused save leaves no partly written file behind.
    EXPECT_EQ(Entries().size(), row.withFile ? 1u : 0u) << row.name;
    OpenDirectory(perms::all);
    if (row.withFile) fs::permissions(kName, perms::owner_read | perms::owner_write);
  }
}

// The owner and mode bits of a file, followed through links.
std::pair<uid_t, fs::perms> OwnerAndMode(const fs::path& path) {
  // stat, unlike lstat, reports on the file a link leads to. The word `struct` is needed because
  // the function stat hides the type's name.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {uid_t(-1), fs::perms::unknown};
  // 07777 drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits.
  return {st.st_uid, fs::perms(st.st_mode & 07777)};
}

// One arrangement of owners and modes that rules out replacing the file but still allows writing
// to it.
struct InPlaceRow {
  const char* name;
  // Prepares, as root, the directory `dir` for a save by "nobody" to the
  // file `target`, which Calendar.ini is or links to.
  std::function<void(const fs::path& dir, const fs::path& target, uid_t nobody)> prepare;
  const char* target;  // relative to the test's directory
};

// Where no new file can take the old one's place but the old file may be
// written, the save writes the file itself, as an ordinary save would.
TEST_F(SettingsFileTest, SaveWritesInPlaceWhereNoNewFileCanReplaceTheOld) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  using fs::perms;
  const passwd* user = getpwnam("nobody");
  const uid_t nobody = user ? user->pw_uid : 65534;
  const perms readOnlyDirectory = perms::owner_read | perms::owner_exec | perms::group_read |
                                  perms::group_exec | perms::others_read | perms::others_exec;
  const perms writableByAll = perms::owner_read | perms::owner_write | perms::group_read |
                              perms::group_write | perms::others_read | perms::others_write;
  // The lambdas capture the mode constants above by reference, which holds because the rows are
  // used within this function.
  const InPlaceRow rows[] = {
      {"someone else's writable file in a read-only directory",
       [&](const fs::path& dir, const fs::path& file, uid_t) {
         fs::permissions(file, writableByAll);
         fs::permissions(dir, readOnlyDirectory);
       },
       "Calendar.ini"},
      {"the user's own file in someone else's read-only directory",
       [&](const fs::path& dir, const fs::path& file, uid_t user) {
         // gid_t(-1) leaves the group unchanged. A failed ASSERT here returns from the lambda, not
         // from the test.
         ASSERT_EQ(chown(file.c_str(), user, gid_t(-1)), 0);
         fs::permissions(file, perms::owner_read | perms::owner_write);
         fs::permissions(dir, readOnlyDirectory);
       },
       "Calendar.ini"},
      {"someone else's writable file in a sticky directory",  // rename refused
       [&](const fs::path& dir, const fs::path& file, uid_t) {
         fs::permissions(file, writableByAll);
         // The saver may add files here, but in a sticky directory a file can be renamed over just
         // by its owner, the directory's owner or root.
         fs::permissions(dir, perms::all | perms::sticky_bit);
       },
       "Calendar.ini"},
      {"a link to a writable file in a read-only directory",
       [&](const fs::path&, const fs::path& file, uid_t) {
         fs::permissions(file, writableByAll);
         // The target's directory is closed while the one holding the link stays open, so a save
         // that replaced the link itself would succeed and be noticed below.
         fs::permissions(file.parent_path(), readOnlyDirectory);
       },
       "real/Calendar-target.ini"},
  };
  for (const auto& row : rows) {
    const fs::path target = dir_ / row.target;
    OpenDirectory(perms::all);
    fs::create_directories(target.parent_path());
    WriteBytes("5\r\n0\r\n", target);
    if (target != dir_ / kName) fs::create_symlink(target, kName);
    row.prepare(target.parent_path(), target, nobody);
    // Taken after prepare, so it records the state the child meets.
    const auto before = OwnerAndMode(target);
    const auto entries = Entries();

    const auto outcome = RunInChild([] { Save("7\r\n1\r\n"); }, true);
    // An assertion, not a skip: the test already runs as root, so the child must be able to change
    // user.
    ASSERT_TRUE(outcome.ran) << row.name;
    EXPECT_EQ(outcome.message, "") << row.name;
    EXPECT_EQ(ReadBytes(target), "7\r\n1\r\n") << row.name;
    // A new file put in the old one's place would belong to the saver, which the owner check
    // reveals where someone else owns the target.
    EXPECT_EQ(OwnerAndMode(target), before) << row.name;
    EXPECT_EQ(Entries(), entries) << row.name << ": no file left beside it";
    EXPECT_EQ(fs::is_symlink(kName), target != dir_ / kName) << row.name;

    fs::permissions(target.parent_path(), perms::all);
    OpenDirectory(perms::all);
    // The name must be free again, or create_symlink in a later row would fail.
    fs::remove(kName);
    fs::remove_all(dir_ / "real");
  }
}

TEST_F(SettingsFileTest, SaveThroughALinkKeepsTheLinkAndTheTargetsMode) {
  fs::create_directory("real");
  WriteBytes("5\r\n0\r\n", "real/Calendar-target.ini");
  fs::permissions("real/Calendar-target.ini",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real/Calendar-target.ini", kName);
  Save("9\r\n1\r\n");
  EXPECT_TRUE(fs::is_symlink(kName));
  // The link's relative text must survive unchanged, not be rewritten as a resolved path.
  EXPECT_EQ(fs::read_symlink(kName), "real/Calendar-target.ini");
  EXPECT_EQ(ReadBytes("real/Calendar-target.ini"), "9\r\n1\r\n");
  EXPECT_EQ(fs::status(kName).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries("real"), std::vector<std::string>{"Calendar-target.ini"});
}

// A save of more bytes than the cap below lets through.
void SaveLongText() { Save("7\r\n1\r\n" + std::string(100, 'x')); }

// Caps every file at three bytes (RLIMIT_FSIZE), with SIGXFSZ handled as the
// program handles it from its start: a write past the cap then fails with
// EFBIG, as a full disk or a quota would, rather than ending the process.
void CapFilesAtThreeBytes() {
  // Needed before the cap takes effect, as the default action of SIGXFSZ ends the process.
  IgnoreFileSizeSignal();
  const rlimit small{3, 3};
  setrlimit(RLIMIT_FSIZE, &small);
}

TEST_F(SettingsFileTest, WriteFailingPartWayKeepsTheOldFile) {
  WriteBytes("5\r\n0\r\n");
  // The directory is writable here, so the failing write goes to a new file and the old one is
  // never touched.
  const auto outcome = RunInChild(SaveLongText, false, CapFilesAtThreeBytes);
  ASSERT_TRUE(outcome.ran) << "ended by SIGXFSZ";
  EXPECT_EQ(outcome.message, kWriteError);
  EXPECT_EQ(ReadBytes(), "5\r\n0\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{kName});
}

// Written in place, the old bytes the text went over are put back when a
// write stops part-way, and the failure is still reported.
TEST_F(SettingsFileTest, WriteFailingPartWayInPlacePutsTheOldTextBack) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the file to another user";
  const passwd* user = getpwnam("nobody");
  WriteBytes("5\r\n0\r\n");
  ASSERT_EQ(chown(kName.c_str(), user ? user->pw_uid : 65534, gid_t(-1)), 0);
  // Mode 0555 leaves no room for a new file, which forces the save to write in place.
  OpenDirectory(fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The cap lets "7\r\n" through, so for a moment the file reads "7\r\n0\r\n". Putting back bytes
  // 0 to 2 stays under the cap. Had the save first emptied the file, its six old bytes could not
  // have been restored.
  const auto outcome = RunInChild(SaveLongText, true, CapFilesAtThreeBytes);
  ASSERT_TRUE(outcome.ran) << "ended by SIGXFSZ";
  EXPECT_EQ(outcome.message, kWriteError);
  EXPECT_EQ(ReadBytes(), "5\r\n0\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{kName});
}

}  // namespace
}  // namespace settings
