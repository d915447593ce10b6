// What a save keeps of the file it replaces (its ACL, attributes and other
// names), and what it does when another user changes the name or a directory
// on the way while it runs.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/child.h"
#include "settings/faulty_calls.h"
#include "settings/file_calls.h"
#include "settings/file_identity.h"
#include "settings/fresh_directory.h"
#include "settings/settings_file.h"
#include "support/errors.h"
#include "support/files.h"

namespace settings {
namespace {
namespace fs = std::filesystem;

const std::string kName(kFileName);
const std::string kCannotCreate = "ファイル Calendar.ini を作成できません";
const std::string kCannotOpen = "ファイル Calendar.ini は開けません";
const std::string kOld = "5\r\n0\r\n";
const std::string kNew = "7\r\n1\r\nextra line\r\n";

using SaveKeepsTest = FreshDirectoryTest;

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

struct AclRow {
  const char* name;
  bool fileAcl;       // the file has an access ACL of its own
  bool directoryAcl;  // its directory has a default ACL
};

// The new file is the old one to anyone who reads its permissions: its own
// access ACL and mode (whose group bits are the ACL's mask) and its
// attributes, and never the ACL a new file takes from the directory's default.
TEST_F(SaveKeepsTest, AclAndAttributesAreTheOldFilesNotTheDirectorysDefault) {
  const std::string fileAcl = AclBytes({{kAclUserObject, 6},
                                        {kAclUser, 6, 65534},
                                        {kAclGroupObject, 0},
                                        {kAclMask, 6},
                                        {kAclOther, 0}});
  const std::string directoryAcl = AclBytes({{kAclUserObject, 7},
                                             {kAclGroupObject, 7},
                                             {kAclGroup, 7, 12345},
                                             {kAclMask, 7},
                                             {kAclOther, 5}});
  const AclRow rows[] = {
      {"the file's ACL", true, false},
      {"no ACL, the directory's default ACL", false, true},
      {"the file's ACL and the directory's default ACL", true, true},
  };
  for (const auto& row : rows) {
    fs::create_directory("d");
    const std::string path = "d/" + kName;
    WriteBytes(kOld, path);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (row.fileAcl && setxattr(path.c_str(), kAccessAcl, fileAcl.data(), fileAcl.size(), 0) != 0)
      GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    ASSERT_EQ(setxattr(path.c_str(), "user.origin", "by hand", 7, 0), 0);
    if (row.directoryAcl) {
      ASSERT_EQ(setxattr("d", kDefaultAcl, directoryAcl.data(), directoryAcl.size(), 0), 0);
    }
    const mode_t mode = ModeOf(path);
    const ino_t inode = InodeOf(path);
    ASSERT_EQ(chdir("d"), 0);
    const std::string message = ErrorOf([] { Save(kNew); });
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(message, "") << row.name;
    EXPECT_EQ(ReadBytes(path), kNew) << row.name;
    EXPECT_NE(InodeOf(path), inode) << row.name << ": a new file, renamed over the old";
    EXPECT_EQ(AttributeOf(path, kAccessAcl), row.fileAcl ? fileAcl : "") << row.name;
    EXPECT_EQ(ModeOf(path), mode) << row.name;
    EXPECT_EQ(AttributeOf(path, "user.origin"), "by hand") << row.name;
    EXPECT_EQ(Entries("d"), std::vector<std::string>{kName}) << row.name;
    fs::remove_all("d");
  }
}

// A file with a second name is written in place, so that both names hold the
// new text, shorter or longer than the old.
TEST_F(SaveKeepsTest, HardLinkedFileIsWrittenInPlace) {
  const std::string longer = kNew + std::string(5000, 'x') + "\r\n";
  fs::create_directory("backup");
  WriteBytes(kOld);
  fs::create_hard_link(kName, "backup/Calendar.ini");
  const ino_t inode = InodeOf(kName);
  for (const std::string& text : {kNew, longer, kOld}) {
    Save(text);
    EXPECT_EQ(ReadBytes(), text);
    EXPECT_EQ(ReadBytes("backup/Calendar.ini"), text);
    EXPECT_EQ(InodeOf(kName), inode);
    EXPECT_EQ(fs::hard_link_count(kName), 2u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{kName, "backup"}));
  }
}

// Runs `swap` once, just before the open of the file Calendar.ini names (the
// old file, or the file loaded), and otherwise makes the calls FaultyCalls
// makes.
std::function<void()> swapBeforeOpen;
const FileCalls& SwappingCalls() {
  static FileCalls calls = [] {
    FileCalls c = FaultyCalls();
    c.openat = [](int directory, const char* name, int flags, mode_t mode) {
      if (swapBeforeOpen && KindOfOpen(flags) == Call::kOpenFile && std::string(name) == kName)
        std::exchange(swapBeforeOpen, nullptr)();
      return FaultyCalls().openat(directory, name, flags, mode);
    };
    return c;
  }();
  return calls;
}

void PutFifo(const std::string& name) {
  fs::remove(name);
  ASSERT_EQ(mkfifo(name.c_str(), 0666), 0);
}

struct SwapRow {
  const char* name;
  std::function<void()> swap;
  std::vector<Fault> faults;
};

// Between the walk and the open, Calendar.ini is replaced: by a link to
// another file, a FIFO (opened for writing alone where the file may not be
// read, which would wait for a reader for ever without O_NONBLOCK) or another
// file. Nothing is written through it, and nothing waits: each save runs in a
// child that an alarm ends after ten seconds.
TEST_F(SaveKeepsTest, NameReplacedBeforeTheOpenIsRefusedWithoutWaiting) {
  const SwapRow rows[] = {
      {"a link to another file",
       [] {
         fs::remove(kName);
         fs::create_symlink("victim.ini", kName);
       },
       {}},
      {"a FIFO", [] { PutFifo(kName); }, {}},
      {"a FIFO, the file write-only", [] { PutFifo(kName); }, {{Call::kOpenFile, 1, EACCES}}},
      {"another file", [] { fs::rename("victim.ini", kName); }, {}},
  };
  for (const auto& row : rows) {
    for (const bool loading : {false, true}) {
      WriteBytes(kOld);
      WriteBytes("victim", "victim.ini");
      const auto outcome = RunInChild(
          [&] {
            alarm(10);
            swapBeforeOpen = row.swap;
            PutFaults(row.faults);
            if (loading) {
              std::string text;
              LoadOrCreateWith(SwappingCalls(), text);
            } else {
              SaveWith(SwappingCalls(), kNew);
            }
          },
          false);
      const std::string what = std::string(row.name) + (loading ? ", loading" : ", saving");
      ASSERT_TRUE(outcome.ran) << what << ": the child did not finish (it waited)";
      EXPECT_EQ(outcome.message, loading ? kCannotOpen : kCannotCreate) << what;
      // The other file, wherever the swap put it, keeps its text.
      const std::string victim = fs::exists("victim.ini") ? "victim.ini" : kName;
      EXPECT_EQ(ReadBytes(victim), "victim") << what;
      for (const auto& name : Entries())
        EXPECT_EQ(name.find(".calendar-save-"), std::string::npos) << what;
      fs::remove(kName);
      fs::remove("victim.ini");
    }
  }
}

// Runs `swap` once, just after the walk has opened the directory "d".
std::function<void()> swapAfterWalkInto;
const FileCalls& DirectorySwappingCalls() {
  static FileCalls calls = [] {
    FileCalls c = FaultyCalls();
    c.openat = [](int directory, const char* name, int flags, mode_t mode) {
      const int fd = FaultyCalls().openat(directory, name, flags, mode);
      if (swapAfterWalkInto && (flags & O_PATH) && std::string(name) == "d")
        std::exchange(swapAfterWalkInto, nullptr)();
      return fd;
    };
    return c;
  }();
  return calls;
}

// Calendar.ini leads through the directory d, which is exchanged for a link
// to another directory once the walk has entered it: the save and the load
// stay in the directory the walk entered, and the other gets nothing.
TEST_F(SaveKeepsTest, DirectorySwappedDuringTheWalkCannotMoveTheSave) {
  for (const bool loading : {false, true}) {
    fs::create_directory("d");
    fs::create_directory("private");
    WriteBytes(kOld, "d/Calendar.ini");
    WriteBytes("private text", "private/Calendar.ini");
    fs::create_symlink("d/Calendar.ini", kName);
    swapAfterWalkInto = [] {
      fs::rename("d", "walked");
      fs::create_symlink("private", "d");
    };
    PutFaults({});
    std::string text;
    if (loading) {
      LoadOrCreateWith(DirectorySwappingCalls(), text);
      EXPECT_EQ(text, kOld);
    } else {
      SaveWith(DirectorySwappingCalls(), kNew);
      EXPECT_EQ(ReadBytes("walked/Calendar.ini"), kNew);
    }
    EXPECT_EQ(ReadBytes("private/Calendar.ini"), "private text");
    EXPECT_EQ(Entries("private"), std::vector<std::string>{kName});
    EXPECT_EQ(Entries("walked"), std::vector<std::string>{kName});
    fs::remove_all("walked");
    fs::remove_all("private");
    fs::remove("d");
    fs::remove(kName);
  }
}

}  // namespace
}  // namespace settings
