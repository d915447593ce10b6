// What a save of Calendar.ini costs on this machine's disk (ext4 here, in a
// temporary directory under TMPDIR), and what the sync of the directory after
// the rename adds to it:
//
//   save/replacing          設定更新's save over an existing file: walk, check,
//                           new file, owner, text, mode, file sync, rename,
//                           directory sync
//   save/no_directory_sync  the same with the directory's sync skipped (the
//                           fsync of a directory does nothing)
//   save/first_file_deferred the first start's save, whose syncs (the file's
//                           and the directory's) are left until the window
//                           shows: what the start waits for
//   save/replacing_acl      the replacing save of a file with an access ACL
//                           and a user attribute, both given to the new file
//   save/in_place           the save of a file with a second name (a hard
//                           link), written in place: old bytes read, text
//                           written, cut, synced
//   walk                    the walk alone: "Calendar.ini" through a link to
//                           a file two directories down, one descriptor a name
//
// Every benchmark repeats (5 times unless --benchmark_repetitions says
// otherwise); the median is the figure. Times depend on the disk and what
// else is writing to it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/file_calls.h"
#include "settings/settings_file.h"
#include "settings/target.h"

namespace {

const std::string kText = "7\r\n1\r\n";

// A fresh directory, current for the benchmark's run, removed after it.
class InTemporaryDirectory {
 public:
  InTemporaryDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "calendar-save-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  ~InTemporaryDirectory() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

const settings::FileCalls& WithoutDirectorySync() {
  static const settings::FileCalls calls = [] {
    settings::FileCalls c = settings::SystemFileCalls();
    c.fsync = [](int fd) {
      struct stat status {};
      if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) return 0;
      return settings::SystemFileCalls().fsync(fd);
    };
    return c;
  }();
  return calls;
}

void Replacing(benchmark::State& state, const settings::FileCalls& calls) {
  InTemporaryDirectory here;
  settings::Save(kText);
  for (auto _ : state) settings::SaveWith(calls, kText);
}

void BM_Replacing(benchmark::State& state) { Replacing(state, settings::SystemFileCalls()); }
void BM_NoDirectorySync(benchmark::State& state) { Replacing(state, WithoutDirectorySync()); }

void BM_FirstFileDeferred(benchmark::State& state) {
  InTemporaryDirectory here;
  for (auto _ : state) {
    settings::DeferredSync later;
    settings::SaveWith(settings::SystemFileCalls(), kText, &later);
    state.PauseTiming();
    later.Finish();
    std::filesystem::remove("Calendar.ini");
    state.ResumeTiming();
  }
}

// An access ACL (u::rw, u:nobody:rw, g::r, mask::rw, o::-) as the kernel keeps it.
std::string AclBytes() {
  std::string bytes;
  const auto put = [&](unsigned value, int size) {
    for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  const unsigned entries[][3] = {{0x01, 6, 0xFFFFFFFF},
                                 {0x02, 6, 65534},
                                 {0x04, 4, 0xFFFFFFFF},
                                 {0x10, 6, 0xFFFFFFFF},
                                 {0x20, 0, 0xFFFFFFFF}};
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return bytes;
}

void BM_ReplacingWithAcl(benchmark::State& state) {
  InTemporaryDirectory here;
  settings::Save(kText);
  const std::string acl = AclBytes();
  if (setxattr("Calendar.ini", "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      setxattr("Calendar.ini", "user.origin", "by hand", 7, 0) != 0) {
    state.SkipWithError("no ACLs or user attributes here");
    return;
  }
  for (auto _ : state) settings::Save(kText);
}

void BM_InPlace(benchmark::State& state) {
  InTemporaryDirectory here;
  settings::Save(kText);
  std::filesystem::create_hard_link("Calendar.ini", "backup.ini");
  for (auto _ : state) settings::Save(kText);
}

void BM_Walk(benchmark::State& state) {
  InTemporaryDirectory here;
  std::filesystem::create_directories("a/b");
  std::filesystem::create_symlink("a/b/settings.ini", "Calendar.ini");
  settings::Save(kText);
  for (auto _ : state) benchmark::DoNotOptimize(settings::FindTarget(settings::SystemFileCalls()));
}

BENCHMARK(BM_Replacing)->Name("save/replacing")->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoDirectorySync)
    ->Name("save/no_directory_sync")
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFileDeferred)
    ->Name("save/first_file_deferred")
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplacingWithAcl)
    ->Name("save/replacing_acl")
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InPlace)->Name("save/in_place")->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Walk)->Name("walk")->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
