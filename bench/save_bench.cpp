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
//
// Every benchmark repeats (5 times unless --benchmark_repetitions says
// otherwise); the median is the figure. Times depend on the disk and what
// else is writing to it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/file_calls.h"
#include "settings/settings_file.h"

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

BENCHMARK(BM_Replacing)->Name("save/replacing")->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoDirectorySync)
    ->Name("save/no_directory_sync")
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFileDeferred)
    ->Name("save/first_file_deferred")
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
