// Saves under failing system calls: each row makes one call of the save fail
// and checks the message and what the directory holds afterwards.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/child.h"
#include "settings/file_calls.h"
#include "settings/fresh_directory.h"
#include "settings/settings_file.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/row_names.h"

namespace settings {
namespace {
namespace fs = std::filesystem;

const std::string kName(kFileName);
const std::string kCannotCreate = "ファイル Calendar.ini を作成できません";
const std::string kWriteError = "ストリームへの書き込みエラー";
const std::string kOld = "5\r\n0\r\n";
const std::string kNew = "7\r\n1\r\nextra line\r\n";

enum class Call {
  kNone,
  kOpen,
  kWrite,
  kFsync,
  kClose,
  kRename,
  kFchmod,
  kFchown,
  kLstat,
  kReadlink
};

// A failure a save meets: the `nth` call (from 1) of kind `call` fails with
// `error`. Writes also take at most four bytes a call, as a signal may cut
// them short, so that a text needs several.
struct Fault {
  Call call = Call::kNone;
  int nth = 0;
  int error = 0;
};
std::vector<Fault> faults;  // of the save running
int calls_made[16];

bool Fails(Call call) {
  const int nth = ++calls_made[int(call)];
  for (const Fault& fault : faults) {
    if (fault.call == call && fault.nth == nth) {
      errno = fault.error;
      return true;
    }
  }
  return false;
}

const FileCalls& FaultyCalls() {
  static const FileCalls calls = {
      [](const char* path, int flags, mode_t mode) {
        return Fails(Call::kOpen) ? -1 : SystemFileCalls().open(path, flags, mode);
      },
      [](int fd, const void* data, size_t size) -> ssize_t {
        return Fails(Call::kWrite) ? -1
                                   : SystemFileCalls().write(fd, data, std::min<size_t>(size, 4));
      },
      [](int fd) { return Fails(Call::kFsync) ? -1 : SystemFileCalls().fsync(fd); },
      [](int fd) {
        const int result = SystemFileCalls().close(fd);  // closed even when it reports a failure
        return Fails(Call::kClose) ? -1 : result;
      },
      [](const char* from, const char* to) {
        return Fails(Call::kRename) ? -1 : SystemFileCalls().rename(from, to);
      },
      [](int fd, mode_t mode) {
        return Fails(Call::kFchmod) ? -1 : SystemFileCalls().fchmod(fd, mode);
      },
      [](int fd, uid_t owner, gid_t group) {
        return Fails(Call::kFchown) ? -1 : SystemFileCalls().fchown(fd, owner, group);
      },
      SystemFileCalls().unlink,
      [](const char* path, struct stat* status) {
        return Fails(Call::kLstat) ? -1 : SystemFileCalls().lstat(path, status);
      },
      [](const char* path, char* buffer, size_t size) -> ssize_t {
        return Fails(Call::kReadlink) ? -1 : SystemFileCalls().readlink(path, buffer, size);
      },
      SystemFileCalls().stat,
  };
  return calls;
}

struct FaultRow {
  const char* name;
  bool withFile;  // kOld is there before the save
  std::vector<Fault> faults;
  std::string message;               // "" when the save succeeds
  std::optional<std::string> after;  // the file's bytes afterwards; none: no file
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

class SaveFault : public FreshDirectoryTest, public ::testing::WithParamInterface<FaultRow> {};

// With an old file the opens are: the check that it may be written, the new
// file, and (written in place) the old file itself.
constexpr int kProbe = 1, kNewFile = 2, kInPlace = 3;
const Fault kRefused{Call::kOpen, kNewFile, EACCES};  // the directory takes no new file

const FaultRow kFaultRows[] = {
    {"no fault", true, {}, "", kNew},
    {"no fault first file", false, {}, "", kNew},
    // Refusals of the directory: the old file is written in place.
    {"new file refused EACCES", true, {{Call::kOpen, kNewFile, EACCES}}, "", kNew},
    {"new file refused EPERM", true, {{Call::kOpen, kNewFile, EPERM}}, "", kNew},
    {"new file refused EROFS", true, {{Call::kOpen, kNewFile, EROFS}}, "", kNew},
    {"rename refused EACCES", true, {{Call::kRename, 1, EACCES}}, "", kNew},
    {"rename refused EPERM sticky", true, {{Call::kRename, 1, EPERM}}, "", kNew},
    // Everything else keeps the old file.
    {"new file ENOSPC", true, {{Call::kOpen, kNewFile, ENOSPC}}, kWriteError, kOld},
    {"new file EDQUOT", true, {{Call::kOpen, kNewFile, EDQUOT}}, kWriteError, kOld},
    {"new file EIO", true, {{Call::kOpen, kNewFile, EIO}}, kWriteError, kOld},
    {"new file EMFILE", true, {{Call::kOpen, kNewFile, EMFILE}}, kWriteError, kOld},
    {"first write EIO", true, {{Call::kWrite, 1, EIO}}, kWriteError, kOld},
    {"write ENOSPC part way", true, {{Call::kWrite, 3, ENOSPC}}, kWriteError, kOld},
    {"write EFBIG part way", true, {{Call::kWrite, 2, EFBIG}}, kWriteError, kOld},
    {"sync EIO", true, {{Call::kFsync, 1, EIO}}, kWriteError, kOld},
    {"sync ENOSPC", true, {{Call::kFsync, 1, ENOSPC}}, kWriteError, kOld},
    // The directory's sync comes after the rename: the new file is in place,
    // but its name may yet be lost, and the save says so. A file system that
    // cannot sync a directory (EINVAL) keeps its names itself.
    {"directory sync EIO", true, {{Call::kFsync, 2, EIO}}, kWriteError, kNew},
    {"directory sync EINVAL", true, {{Call::kFsync, 2, EINVAL}}, "", kNew},
    {"directory cannot be opened", true, {{Call::kOpen, 3, EMFILE}}, kWriteError, kNew},
    {"close EIO", true, {{Call::kClose, 2, EIO}}, kWriteError, kOld},
    {"mode not kept", true, {{Call::kFchmod, 1, EPERM}}, kWriteError, kOld},
    {"rename EXDEV", true, {{Call::kRename, 1, EXDEV}}, kWriteError, kOld},
    {"rename ENOSPC", true, {{Call::kRename, 1, ENOSPC}}, kWriteError, kOld},
    {"rename EDQUOT", true, {{Call::kRename, 1, EDQUOT}}, kWriteError, kOld},
    {"rename EIO", true, {{Call::kRename, 1, EIO}}, kWriteError, kOld},
    {"rename EMLINK", true, {{Call::kRename, 1, EMLINK}}, kWriteError, kOld},
    {"rename EBUSY", true, {{Call::kRename, 1, EBUSY}}, kWriteError, kOld},
    // The owner is kept only where the saver may give it; the group is then
    // tried alone, and a refusal of both still saves.
    {"owner not given", true, {{Call::kFchown, 1, EPERM}}, "", kNew},
    {"owner and group not given", true, {{Call::kFchown, 2, EPERM}}, "", kNew},
    // The old file may not be written, or cannot be looked at.
    {"old file read-only", true, {{Call::kOpen, kProbe, EACCES}}, kCannotCreate, kOld},
    {"name cannot be looked at", true, {{Call::kLstat, 1, EACCES}}, kCannotCreate, kOld},
    // Written in place there is nothing to fall back on.
    {"in place open refused",
     true,
     {kRefused, {Call::kOpen, kInPlace, EACCES}},
     kCannotCreate,
     kOld},
    {"in place write ENOSPC",
     true,
     {kRefused, {Call::kWrite, 3, ENOSPC}},
     kWriteError,
     kNew.substr(0, 8)},
    {"in place sync EIO", true, {kRefused, {Call::kFsync, 1, EIO}}, kWriteError, kNew},
    // No old file: nothing can be lost, the file is made or not.
    {"first file refused", false, {{Call::kOpen, 1, EACCES}}, kCannotCreate, std::nullopt},
    {"first file ENOSPC", false, {{Call::kOpen, 1, ENOSPC}}, kCannotCreate, std::nullopt},
    {"first file write EIO", false, {{Call::kWrite, 2, EIO}}, kWriteError, std::nullopt},
    {"first file sync EIO", false, {{Call::kFsync, 1, EIO}}, kWriteError, std::nullopt},
    {"first file rename EIO", false, {{Call::kRename, 1, EIO}}, kWriteError, std::nullopt},
    {"first file rename EACCES", false, {{Call::kRename, 1, EACCES}}, kWriteError, std::nullopt},
    {"first file directory sync EIO", false, {{Call::kFsync, 2, EIO}}, kWriteError, kNew},
};

TEST_P(SaveFault, LeavesTheOldFileOrTheWholeNewOneAndNothingElse) {
  const FaultRow& row = GetParam();
  if (row.withFile) WriteBytes(kOld);
  faults = row.faults;
  std::fill(std::begin(calls_made), std::end(calls_made), 0);
  const std::string message = ErrorOf([] { SaveWith(FaultyCalls(), kNew); });
  faults.clear();
  EXPECT_EQ(message, row.message);
  if (row.after) {
    EXPECT_EQ(ReadBytes(), *row.after);
    EXPECT_EQ(Entries(), std::vector<std::string>{kName}) << "no new file left beside it";
  } else {
    EXPECT_EQ(Entries(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, SaveFault, ::testing::ValuesIn(kFaultRows), RowName{});

// Sets a file's times `seconds` back from now.
void Age(const std::string& name, int seconds) {
  timeval now{};
  gettimeofday(&now, nullptr);
  const timeval back[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
  ASSERT_EQ(utimes(name.c_str(), back), 0) << name;
}

using SaveTest = FreshDirectoryTest;

// Leftovers of ended saves go; nothing else does, and neither does a new file
// that a second instance may be writing at this moment.
TEST_F(SaveTest, RemovesOnlyItsOwnLeftoversOlderThanAMinute) {
  WriteBytes(kOld);
  const std::vector<std::string> kept = {
      "Calendar.ini.calendar-save-Fresh1",   // written just now
      "Calendar.ini.calendar-save-Ab12C",    // five letters
      "Calendar.ini.calendar-save-Ab12Cd7",  // seven
      "Calendar.ini.calendar-save-Ab-2Cd",   // not a letter or digit
      "Calendar.ini.Ab12Cd",                 // another program's pattern
      "Other.ini.calendar-save-Ab12Cd",      // another file's
  };
  for (const auto& name : kept) WriteBytes("x", name);
  WriteBytes("x", "Calendar.ini.calendar-save-Ab12Cd");
  WriteBytes("x", "Calendar.ini.calendar-save-Zz9Yy8");
  fs::create_directory("Calendar.ini.calendar-save-Dir123");
  for (const auto& name : kept) {
    if (name != kept.front()) Age(name, 3600);
  }
  Age(kept.front(), 30);
  Age("Calendar.ini.calendar-save-Ab12Cd", 61 + 1);
  Age("Calendar.ini.calendar-save-Zz9Yy8", 3600);
  Age("Calendar.ini.calendar-save-Dir123", 3600);

  Save(kNew);
  auto expected = kept;
  expected.push_back(kName);
  expected.push_back("Calendar.ini.calendar-save-Dir123");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(ReadBytes(), kNew);
}

// The owner, group and all twelve mode bits of a file, followed through links.
struct Identity {
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return {uid_t(-1), gid_t(-1), 0};
  return {st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

struct IdentityRow {
  const char* name;
  bool nobodyOwns;  // else root does
  mode_t mode;
  bool nobodySaves;  // else root does
  mode_t modeAfter;  // 0: the same
};

// Root can give the new file any owner and group; "nobody" its own file and
// its own group. (A saver outside the file's group cannot keep that group.)
// The set-id bits survive the writes of a saver without CAP_FSETID, and go
// where the owner could not be kept, as with `cp -p`.
TEST_F(SaveTest, OwnerGroupAndModeSurviveASave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  const passwd* user = getpwnam("nobody");
  const uid_t nobody = user ? user->pw_uid : 65534;
  const gid_t nogroup = user ? user->pw_gid : 65534;
  const IdentityRow rows[] = {
      {"set-group-id, another group", false, 02640, false, 0},
      {"read-only to everyone", false, 0444, false, 0},
      {"all twelve bits", false, 07777, false, 0},
      {"someone else's file", true, 0604, false, 0},
      {"someone else's set-id file", true, 06770, false, 0},
      {"the saver's own set-group-id file", true, 02660, true, 0},
      {"the saver's own set-user-id file", true, 04600, true, 0},
      {"the saver's own set-group-id file, group-writable", true, 02670, true, 0},
      {"the saver's own set-id file", true, 06770, true, 0},
      {"root's set-user-id file, saved by another", false, 04666, true, 0666},
  };
  OpenDirectory(fs::perms::all);
  for (const auto& row : rows) {
    WriteBytes(kOld);
    ASSERT_EQ(chown(kName.c_str(), row.nobodyOwns ? nobody : 0, nogroup), 0);
    ASSERT_EQ(chmod(kName.c_str(), row.mode), 0);
    const Identity before = IdentityOf(kName);
    ASSERT_EQ(before.mode, row.mode) << row.name;
    const auto outcome = RunInChild([] { Save(kNew); }, row.nobodySaves);
    ASSERT_TRUE(outcome.ran) << row.name;
    EXPECT_EQ(outcome.message, "") << row.name;
    EXPECT_EQ(ReadBytes(), kNew) << row.name;
    const Identity expected =
        row.modeAfter == 0 ? before : Identity{nobody, nogroup, row.modeAfter};
    EXPECT_EQ(IdentityOf(kName), expected) << row.name;
    fs::remove(kName);
  }
}

// The name is swapped for a link to another file between the walk and an
// open of the file found: the open follows no link, so nothing is written
// through it.
int swapBeforeOpenWith = 0;  // open flags that make the swap
const FileCalls& SwappingCalls() {
  static FileCalls calls = [] {
    FileCalls c = FaultyCalls();
    c.open = [](const char* path, int flags, mode_t mode) {
      if (swapBeforeOpenWith != 0 && (flags & swapBeforeOpenWith) == swapBeforeOpenWith &&
          std::string(path) == kName) {
        swapBeforeOpenWith = 0;
        fs::remove(kName);
        fs::create_symlink("victim.ini", kName);
      }
      return FaultyCalls().open(path, flags, mode);
    };
    return c;
  }();
  return calls;
}

TEST_F(SaveTest, LinkSwappedInBeforeAnOpenIsNotWrittenThrough) {
  struct Row {
    const char* name;
    int flags;  // of the open before which the link comes
    std::vector<Fault> faults;
  };
  const Row rows[] = {
      {"before the check that the file may be written", O_APPEND, {}},
      {"before the open in place", O_TRUNC, {{Call::kRename, 1, EACCES}}},
  };
  for (const auto& row : rows) {
    WriteBytes(kOld);
    WriteBytes("victim", "victim.ini");
    swapBeforeOpenWith = row.flags;
    faults = row.faults;
    std::fill(std::begin(calls_made), std::end(calls_made), 0);
    EXPECT_EQ(ErrorOf([] { SaveWith(SwappingCalls(), kNew); }), kCannotCreate) << row.name;
    faults.clear();
    EXPECT_EQ(ReadBytes("victim.ini"), "victim") << row.name;
    EXPECT_EQ(fs::read_symlink(kName), "victim.ini") << row.name;
    fs::remove(kName);
  }
}

struct DeferredRow {
  const char* name;
  bool withFile;
  std::vector<Fault> faults;
  std::string saveMessage;
  bool pending;               // the sync is left for later
  std::string finishMessage;  // of the later sync
  std::string after;          // the file's bytes in the end
};

// Only a first file may leave its sync until after the window shows; a
// replacing save syncs before its rename, with or without a later sync.
TEST_F(SaveTest, OnlyAFirstFileLeavesItsSyncForLater) {
  const DeferredRow rows[] = {
      {"first file", false, {}, "", true, "", kNew},
      {"first file, the later sync fails",
       false,
       {{Call::kFsync, 1, EIO}},
       "",
       true,
       kWriteError,
       kNew},
      {"first file, the later close fails",
       false,
       {{Call::kClose, 1, EIO}},
       "",
       true,
       kWriteError,
       kNew},
      {"first file, the later sync of its directory fails",
       false,
       {{Call::kFsync, 2, EIO}},
       "",
       true,
       kWriteError,
       kNew},
      {"replacing save", true, {}, "", false, "", kNew},
      {"replacing save, its sync fails",
       true,
       {{Call::kFsync, 1, EIO}},
       kWriteError,
       false,
       "",
       kOld},
  };
  for (const auto& row : rows) {
    fs::remove(kName);
    if (row.withFile) WriteBytes(kOld);
    faults = row.faults;
    std::fill(std::begin(calls_made), std::end(calls_made), 0);
    DeferredSync later;
    EXPECT_EQ(ErrorOf([&] { SaveWith(FaultyCalls(), kNew, &later); }), row.saveMessage) << row.name;
    EXPECT_EQ(later.Pending(), row.pending) << row.name;
    if (row.pending) {
      EXPECT_EQ(calls_made[int(Call::kFsync)], 0)
          << row.name << ": no sync before the window shows";
      EXPECT_EQ(ReadBytes(), kNew) << row.name << ": in place before the sync";
    }
    EXPECT_EQ(ErrorOf([&] { later.Finish(); }), row.finishMessage) << row.name;
    faults.clear();
    EXPECT_FALSE(later.Pending()) << row.name;
    EXPECT_EQ(ReadBytes(), row.after) << row.name;
    EXPECT_EQ(Entries(), std::vector<std::string>{kName}) << row.name;
  }
}

TEST_F(SaveTest, FirstStartLeavesOnlyTheDefaultFilesSyncForLater) {
  DeferredSync later;
  std::string text;
  LoadOrCreate(text, &later);
  EXPECT_TRUE(later.Pending());
  EXPECT_EQ(ReadBytes(), kOld);
  later.Finish();
  EXPECT_FALSE(later.Pending());
  LoadOrCreate(text, &later);  // the file is there now: loaded, nothing saved
  EXPECT_FALSE(later.Pending());
}

}  // namespace
}  // namespace settings
