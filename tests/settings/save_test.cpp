// Saves under failing system calls: each row makes one call of the save fail
// and checks the message and what the directory holds afterwards.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/child.h"
#include "settings/faulty_calls.h"
#include "settings/file_calls.h"
#include "settings/file_identity.h"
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

// How the file a save leaves is related to the old one.
enum class Way {
  kNewFile,  // another inode: the new file renamed over the old
  kSame,     // the old inode: written in place, or left as it was
};

struct FaultRow {
  const char* name;
  bool withFile;  // kOld is there before the save
  std::vector<Fault> faults;
  std::string message;               // "" when the save succeeds
  std::optional<std::string> after;  // the file's bytes afterwards; none: no file
  Way way = Way::kSame;              // with a file
  bool withAttribute = false;        // the old file has "user.note"
  bool defaultAcl = false;           // the directory has a default ACL
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

class SaveFault : public FreshDirectoryTest, public ::testing::WithParamInterface<FaultRow> {};

const Fault kRefused{Call::kCreate, 1, EACCES};  // the directory takes no new file
constexpr Way kNewFile = Way::kNewFile;

// With an old file (no attributes), a save calls, in this order: the walk
// (".", then the name: an O_PATH open and an fstat each), the old file's open
// (read and write; write alone where it may not be read) and fstat, the
// directory's listing (leftovers), the old file's attribute listing, the new
// file's create, fchown, writes, its attribute listing, fchmod, fsync, close,
// the rename, then the directory's open, fsync and close. Written in place:
// reads of the old bytes, writes, ftruncate, fsync and the old file's close.
const FaultRow kFaultRows[] = {
    {"no fault", true, {}, "", kNew, kNewFile},
    {"no fault first file", false, {}, "", kNew},
    // Refusals of the directory: the old file is written in place.
    {"new file refused EACCES", true, {{Call::kCreate, 1, EACCES}}, "", kNew},
    {"new file refused EPERM", true, {{Call::kCreate, 1, EPERM}}, "", kNew},
    {"new file refused EROFS", true, {{Call::kCreate, 1, EROFS}}, "", kNew},
    {"rename refused EACCES", true, {{Call::kRename, 1, EACCES}}, "", kNew},
    {"rename refused EPERM sticky", true, {{Call::kRename, 1, EPERM}}, "", kNew},
    // A file mounted at the name: no rename can replace it.
    {"rename EBUSY mount point", true, {{Call::kRename, 1, EBUSY}}, "", kNew},
    {"rename EXDEV mount point", true, {{Call::kRename, 1, EXDEV}}, "", kNew},
    // Attributes that cannot be read, or given to a new file: in place too.
    {"attributes cannot be listed", true, {{Call::kListAttributes, 1, EIO}}, "", kNew},
    {"no attributes on this file system",
     true,
     {{Call::kListAttributes, 1, ENOTSUP}},
     "",
     kNew,
     kNewFile},
    {"new file's attributes cannot be listed", true, {{Call::kListAttributes, 2, EIO}}, "", kNew},
    {"attribute cannot be read", true, {{Call::kGetAttribute, 1, EIO}}, "", kNew, Way::kSame, true},
    {"attribute cannot be given",
     true,
     {{Call::kSetAttribute, 1, EPERM}},
     "",
     kNew,
     Way::kSame,
     true},
    {"attribute given", true, {}, "", kNew, kNewFile, true},
    {"directory's default ACL removed", true, {}, "", kNew, kNewFile, false, true},
    {"directory's default ACL cannot be removed",
     true,
     {{Call::kRemoveAttribute, 1, EPERM}},
     "",
     kNew,
     Way::kSame,
     false,
     true},
    // Everything else keeps the old file.
    {"new file ENOSPC", true, {{Call::kCreate, 1, ENOSPC}}, kWriteError, kOld},
    {"new file EDQUOT", true, {{Call::kCreate, 1, EDQUOT}}, kWriteError, kOld},
    {"new file EIO", true, {{Call::kCreate, 1, EIO}}, kWriteError, kOld},
    {"new file EMFILE", true, {{Call::kCreate, 1, EMFILE}}, kWriteError, kOld},
    {"first write EIO", true, {{Call::kPwrite, 1, EIO}}, kWriteError, kOld},
    {"write ENOSPC part way", true, {{Call::kPwrite, 3, ENOSPC}}, kWriteError, kOld},
    {"write EFBIG part way", true, {{Call::kPwrite, 2, EFBIG}}, kWriteError, kOld},
    {"sync EIO", true, {{Call::kFsync, 1, EIO}}, kWriteError, kOld},
    {"sync ENOSPC", true, {{Call::kFsync, 1, ENOSPC}}, kWriteError, kOld},
    // The directory's sync comes after the rename: the new file is in place,
    // but its name may yet be lost, and the save says so. A file system that
    // cannot sync a directory (EINVAL) keeps its names itself.
    {"directory sync EIO", true, {{Call::kFsync, 2, EIO}}, kWriteError, kNew, kNewFile},
    {"directory sync EINVAL", true, {{Call::kFsync, 2, EINVAL}}, "", kNew, kNewFile},
    {"directory cannot be opened",
     true,
     {{Call::kOpenDirectory, 2, EMFILE}},
     kWriteError,
     kNew,
     kNewFile},
    {"directory cannot be listed", true, {{Call::kOpenDirectory, 1, EMFILE}}, "", kNew, kNewFile},
    {"close EIO", true, {{Call::kClose, 1, EIO}}, kWriteError, kOld},
    {"mode not kept", true, {{Call::kFchmod, 1, EPERM}}, kWriteError, kOld},
    {"rename ENOSPC", true, {{Call::kRename, 1, ENOSPC}}, kWriteError, kOld},
    {"rename EDQUOT", true, {{Call::kRename, 1, EDQUOT}}, kWriteError, kOld},
    {"rename EIO", true, {{Call::kRename, 1, EIO}}, kWriteError, kOld},
    {"rename EMLINK", true, {{Call::kRename, 1, EMLINK}}, kWriteError, kOld},
    // The owner is kept only where the saver may give it; the group is then
    // tried alone, and a refusal of both still saves.
    {"owner not given", true, {{Call::kFchown, 1, EPERM}}, "", kNew, kNewFile},
    {"owner and group not given",
     true,
     {{Call::kFchown, 1, EPERM}, {Call::kFchown, 2, EPERM}},
     "",
     kNew,
     kNewFile},
    // The old file may not be written, or cannot be looked at.
    {"old file read-only",
     true,
     {{Call::kOpenFile, 1, EACCES}, {Call::kOpenFile, 2, EACCES}},
     kCannotCreate,
     kOld},
    {"old file write-only", true, {{Call::kOpenFile, 1, EACCES}}, "", kNew, kNewFile},
    {"old file cannot be looked at", true, {{Call::kFstat, 3, EIO}}, kCannotCreate, kOld},
    {"name cannot be looked at", true, {{Call::kWalk, 2, EACCES}}, kCannotCreate, kOld},
    {"walk's look at the name fails", true, {{Call::kFstat, 2, EIO}}, kCannotCreate, kOld},
    {"current directory cannot be opened", true, {{Call::kWalk, 1, EMFILE}}, kCannotCreate, kOld},
    // Written in place the old bytes are read first and put back when the
    // write or the cut fails; the file is cut only after the whole text.
    {"in place write ENOSPC", true, {kRefused, {Call::kPwrite, 3, ENOSPC}}, kWriteError, kOld},
    {"in place write EFBIG", true, {kRefused, {Call::kPwrite, 1, EFBIG}}, kWriteError, kOld},
    {"in place cut fails", true, {kRefused, {Call::kFtruncate, 1, EIO}}, kWriteError, kOld},
    {"in place old bytes cannot be read",
     true,
     {kRefused, {Call::kPread, 1, EIO}},
     kWriteError,
     kOld},
    {"in place sync EIO", true, {kRefused, {Call::kFsync, 1, EIO}}, kWriteError, kNew},
    {"in place close EIO", true, {kRefused, {Call::kClose, 1, EIO}}, kWriteError, kNew},
    // Where the old bytes could not be kept, the failure's bytes stay.
    {"in place, putting back fails too",
     true,
     {kRefused, {Call::kPwrite, 3, ENOSPC}, {Call::kPwrite, 4, EIO}},
     kWriteError,
     kNew.substr(0, 8)},
    {"in place write-only file, write ENOSPC",
     true,
     {{Call::kOpenFile, 1, EACCES}, kRefused, {Call::kPwrite, 3, ENOSPC}},
     kWriteError,
     kNew.substr(0, 8)},
    // No old file: nothing can be lost, the file is made or not.
    {"first file refused", false, {{Call::kCreate, 1, EACCES}}, kCannotCreate, std::nullopt},
    {"first file ENOSPC", false, {{Call::kCreate, 1, ENOSPC}}, kCannotCreate, std::nullopt},
    {"first file write EIO", false, {{Call::kPwrite, 2, EIO}}, kWriteError, std::nullopt},
    {"first file sync EIO", false, {{Call::kFsync, 1, EIO}}, kWriteError, std::nullopt},
    {"first file rename EIO", false, {{Call::kRename, 1, EIO}}, kWriteError, std::nullopt},
    {"first file rename EACCES", false, {{Call::kRename, 1, EACCES}}, kWriteError, std::nullopt},
    {"first file directory sync EIO", false, {{Call::kFsync, 2, EIO}}, kWriteError, kNew},
};

TEST_P(SaveFault, LeavesTheOldFileOrTheWholeNewOneAndNothingElse) {
  const FaultRow& row = GetParam();
  ino_t before = 0;
  if (row.withFile) {
    WriteBytes(kOld);
    before = InodeOf(kName);
    if (row.withAttribute && setxattr(kName.c_str(), "user.note", "kept", 4, 0) != 0)
      GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  }
  if (row.defaultAcl) {  // set after the old file was made, which has no ACL
    const std::string acl = AclBytes({{kAclUserObject, 6},
                                      {kAclUser, 6, 65534},
                                      {kAclGroupObject, 4},
                                      {kAclMask, 6},
                                      {kAclOther, 0}});
    if (setxattr(".", kDefaultAcl, acl.data(), acl.size(), 0) != 0)
      GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
  }
  PutFaults(row.faults);
  const std::string message = ErrorOf([] { SaveWith(FaultyCalls(), kNew); });
  faults.clear();
  EXPECT_EQ(message, row.message);
  if (row.after) {
    EXPECT_EQ(ReadBytes(), *row.after);
    EXPECT_EQ(Entries(), std::vector<std::string>{kName}) << "no new file left beside it";
  } else {
    EXPECT_EQ(Entries(), std::vector<std::string>{});
  }
  if (row.withFile) {
    EXPECT_EQ(InodeOf(kName) == before, row.way == Way::kSame) << "the file written";
    if (row.withAttribute) {
      EXPECT_EQ(AttributeOf(kName, "user.note"), "kept");
    }
    if (row.defaultAcl) {
      EXPECT_EQ(AttributeOf(kName, kAccessAcl), "") << "no ACL of its own";
    }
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
    PutFaults(row.faults);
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
