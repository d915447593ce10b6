// Where Calendar.ini leads through its links: which links are followed
// (the kernel's rule for shared directories), and what the start and a save
// do with a name that leads nowhere a file may be read or made.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "settings/child.h"
#include "settings/fresh_directory.h"
#include "settings/settings_file.h"
#include "support/errors.h"
#include "support/files.h"

namespace settings {
namespace {
namespace fs = std::filesystem;

const std::string kName(kFileName);
const std::string kCannotCreate = "ファイル Calendar.ini を作成できません";
const std::string kOld = "5\r\n0\r\n";
const std::string kNew = "7\r\n1\r\nextra line\r\n";

using LinkTest = FreshDirectoryTest;

struct SharedDirectoryRow {
  const char* name;
  mode_t directoryMode;
  bool nobodyOwnsDirectory;  // else root does
  uid_t linkOwner;           // kRoot, kNobody or kSomeoneElse
  bool nobodySaves;          // else root does
  bool followed;
};

constexpr uid_t kRoot = 0, kNobody = 65534, kSomeoneElse = 12345;

// The kernel's rule for links in shared directories, applied by the save's
// own walk whatever fs.protected_symlinks says: in a sticky, world-writable
// directory a link is followed only when it is the saver's or the
// directory's owner's. A link not followed is refused at the start and at
// every save, and nothing is written anywhere.
TEST_F(LinkTest, LinksInSharedDirectoriesAreFollowedOnlyWhereTheKernelWouldFollowThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  const passwd* user = getpwnam("nobody");
  if (user != nullptr && user->pw_uid != kNobody) GTEST_SKIP() << "nobody is not 65534 here";
  const gid_t nogroup = user ? user->pw_gid : 65534;
  const SharedDirectoryRow rows[] = {
      {"another user's link in a sticky, world-writable directory", 01777, false, kNobody, false,
       false},
      {"a third user's link there, saved by nobody", 01777, false, kSomeoneElse, true, false},
      {"the directory owner's link there", 01777, true, kNobody, false, true},
      {"the directory owner's link there, saved by another", 01777, false, kRoot, true, true},
      {"the saver's own link there", 01777, false, kNobody, true, true},
      {"another user's link in a world-writable directory", 0777, false, kNobody, false, true},
      {"another user's link in a sticky directory", 01775, false, kNobody, false, true},
  };
  fs::create_directory("files");
  ASSERT_EQ(chmod("files", 0777), 0);
  const std::string target = "files/settings.ini";
  for (const auto& row : rows) {
    WriteBytes(kOld, target);
    ASSERT_EQ(chown(target.c_str(), kNobody, nogroup), 0);
    fs::create_symlink(target, kName);
    ASSERT_EQ(lchown(kName.c_str(), row.linkOwner, nogroup), 0);
    ASSERT_EQ(chown(".", row.nobodyOwnsDirectory ? kNobody : kRoot, nogroup), 0);
    ASSERT_EQ(chmod(".", row.directoryMode), 0);
    const auto loaded = RunInChild(
        [] {
          std::string text;
          LoadOrCreate(text);
        },
        row.nobodySaves);
    const auto saved = RunInChild([] { Save(kNew); }, row.nobodySaves);
    ASSERT_TRUE(loaded.ran && saved.ran) << row.name;
    EXPECT_EQ(loaded.message, row.followed ? "" : kCannotCreate) << row.name;
    EXPECT_EQ(saved.message, row.followed ? "" : kCannotCreate) << row.name;
    EXPECT_EQ(ReadBytes(target), row.followed ? kNew : kOld) << row.name;
    EXPECT_EQ(fs::read_symlink(kName), target) << row.name;
    EXPECT_EQ(Entries(), (std::vector<std::string>{kName, "files"})) << row.name;
    EXPECT_EQ(Entries("files"), std::vector<std::string>{"settings.ini"}) << row.name;
    ASSERT_EQ(chmod(".", 0700), 0);
    ASSERT_EQ(chown(".", kRoot, kRoot), 0);
    fs::remove(kName);
  }
}

// A link planted at nothing in a shared directory makes no file either.
TEST_F(LinkTest, PlantedLinkAtNothingCreatesNoFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  const passwd* user = getpwnam("nobody");
  fs::create_directory("victim");
  fs::create_symlink("victim/new.conf", kName);
  ASSERT_EQ(lchown(kName.c_str(), user ? user->pw_uid : 65534, gid_t(-1)), 0);
  ASSERT_EQ(chmod(".", 01777), 0);
  std::string text;
  EXPECT_EQ(ErrorOf([&] { LoadOrCreate(text); }), kCannotCreate);
  EXPECT_EQ(text, kOld) << "the default lines, as for any name no file can be made at";
  EXPECT_EQ(ErrorOf([] { Save(kNew); }), kCannotCreate);
  EXPECT_EQ(Entries("victim"), std::vector<std::string>{});
  EXPECT_EQ(fs::read_symlink(kName), "victim/new.conf");
}

// More links on the way than the kernel follows (40): the file at the end is
// neither read nor replaced by the defaults, as once when the start took the
// kernel's refusal for no file at all.
TEST_F(LinkTest, ChainOfMoreLinksThanTheKernelFollowsIsRefused) {
  fs::create_directory("real");
  WriteBytes(kNew, "real/Calendar.ini");
  std::string previous = "real";
  for (int i = 1; i <= 40; ++i) {
    const std::string link = "l" + std::to_string(i);
    fs::create_symlink(previous, link);
    previous = link;
  }
  fs::create_symlink(previous + "/Calendar.ini", kName);
  std::string text;
  EXPECT_EQ(ErrorOf([&] { LoadOrCreate(text); }), kCannotCreate);
  EXPECT_EQ(ErrorOf([] { Save(kOld); }), kCannotCreate);
  EXPECT_EQ(ReadBytes("real/Calendar.ini"), kNew);
  EXPECT_EQ(Entries("real"), std::vector<std::string>{"Calendar.ini"});

  // One link fewer on the way is followed.
  fs::remove(kName);
  fs::create_symlink("l39/Calendar.ini", kName);
  LoadOrCreate(text);
  EXPECT_EQ(text, kNew);
  Save(kOld);
  EXPECT_EQ(ReadBytes("real/Calendar.ini"), kOld);
}

struct LinkRow {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // name, then where it points
};

// A name that no file can be made at through its links is reported and left
// as it is, at the first start as at every save.
TEST_F(LinkTest, LinkLoopsAndLinksIntoMissingDirectoriesAreLeftAsTheyAre) {
  const LinkRow rows[] = {
      {"link to itself", {{kName, kName}}},
      {"loop of two", {{kName, "other.ini"}, {"other.ini", kName}}},
      {"into a missing directory", {{kName, "missing/Calendar.ini"}}},
  };
  for (const auto& row : rows) {
    for (const auto& [name, target] : row.links) fs::create_symlink(target, name);
    const auto entries = Entries();
    std::string text;
    EXPECT_EQ(ErrorOf([&] { LoadOrCreate(text); }), kCannotCreate) << row.name;
    for (const auto& [name, target] : row.links)
      EXPECT_EQ(fs::read_symlink(name), target) << row.name;
    EXPECT_EQ(Entries(), entries) << row.name;
    for (const auto& [name, target] : row.links) fs::remove(name);
  }
}

// A link whose file is missing from a directory that is there: the first
// start makes the file, and the link stays.
TEST_F(LinkTest, FirstStartMakesTheFileALinkPointsTo) {
  fs::create_directory("real");
  fs::create_symlink("real/settings.ini", kName);
  std::string text;
  LoadOrCreate(text);
  EXPECT_EQ(fs::read_symlink(kName), "real/settings.ini");
  EXPECT_EQ(ReadBytes("real/settings.ini"), kOld);
  EXPECT_EQ(Entries("real"), std::vector<std::string>{"settings.ini"});
}

}  // namespace
}  // namespace settings
