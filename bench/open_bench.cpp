// Opening the sample production for editing, as the window and the MCP edit
// scope do, and the read the open makes before it may write anything: with
// the database file alone (a project closed normally), and with a log and
// its index beside it (a session that was killed, or one still running).
#include "store/bundle/open_check.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace fs = std::filesystem;
namespace sample = kelvo::store::sample;

// The sample production on disk; with `log`, the files as a session that
// changed the title and was killed leaves them.
struct SampleFiles {
  kelvo::store::testing::TempDir dir;
  fs::path folder = dir.path() / "files";
  std::string error;

  explicit SampleFiles(bool log) {
    const fs::path made = dir.path() / "sample.kelvo";
    auto bundle = sample::open_or_create_sample(made);
    if (!bundle) {
      error = kelvo::store::to_string(bundle.error());
      return;
    }
    fs::copy(made, folder, fs::copy_options::recursive);
    fs::remove(folder / "project.sqlite-wal");
    fs::remove(folder / "project.sqlite-shm");
    if (!log) return;
    if (!bundle->connection().execute_batch(
            "PRAGMA wal_autocheckpoint = 0; UPDATE projects SET title = 'Changed'")) {
      error = "the change could not be written";
      return;
    }
    // Copied while the bundle is open: the log and index of a live session.
    for (const char* name : {"project.sqlite", "project.sqlite-wal", "project.sqlite-shm"}) {
      fs::copy_file(made / name, folder / name, fs::copy_options::overwrite_existing);
    }
  }

  // A fresh copy for one open, so no run sees what the one before did.
  [[nodiscard]] fs::path fresh(int run) const {
    const fs::path copy = dir.path() / ("run-" + std::to_string(run));
    fs::copy(folder, copy, fs::copy_options::recursive);
    return copy;
  }
};

void BM_OpenSampleForEditing(benchmark::State& state) {
  const SampleFiles files(state.range(0) != 0);
  if (!files.error.empty()) {
    state.SkipWithError(files.error.c_str());
    return;
  }
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = files.fresh(run++);
    state.ResumeTiming();
    auto bundle = sample::Bundle::open(folder);
    if (!bundle) {
      state.SkipWithError(kelvo::store::to_string(bundle.error()).c_str());
      return;
    }
    benchmark::DoNotOptimize(bundle);
  }
}
BENCHMARK(BM_OpenSampleForEditing)->ArgName("log")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CheckSampleBeforeWriting(benchmark::State& state) {
  const SampleFiles files(state.range(0) != 0);
  if (!files.error.empty()) {
    state.SkipWithError(files.error.c_str());
    return;
  }
  for (auto _ : state) {
    const auto checked = kelvo::store::bundle::check_before_writing(files.folder);
    if (!checked) {
      state.SkipWithError(kelvo::store::to_string(checked.error()).c_str());
      return;
    }
  }
}
BENCHMARK(BM_CheckSampleBeforeWriting)
    ->ArgName("log")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
