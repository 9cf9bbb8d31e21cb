// Opening a production for editing and for reading, as the window and the
// MCP scopes do before they serve it (the open, then the checked read of
// the whole production), and the read the open makes before it may write
// anything: for the sample, and for the sample after a long season of edits
// (316,000 writes in its undo history, about 262 MB); with the database file
// alone (a project closed normally), and with a log and its index beside it
// that nobody holds (a session that was killed). Each row reports the most
// heap the open held (peak_MiB). The integrity checks of the whole database
// show the floor under what a check of every page could cost.
#include "heap_peak.hpp"
#include "store/bundle/checked_snapshot.hpp"
#include "store/bundle/open_check.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace bundle = kelvo::store::bundle;
namespace sample = kelvo::store::sample;

constexpr std::int64_t long_history_writes = 316'000;

// One history row as an edit of a person's notes writes it: the command and
// its inverse, about 830 bytes together.
constexpr std::string_view add_history =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
    "INSERT INTO undo_log (project_id, command_json, inverse_json, source) "
    "SELECT (SELECT id FROM projects), "
    "json_object('kind', 'update_person', 'id', 'person-' || (i % 400), 'fields', "
    "json_object('notes', printf('%.330c', 'n'), 'phone', '+1 555 0100')), "
    "json_object('kind', 'update_person', 'id', 'person-' || (i % 400), 'fields', "
    "json_object('notes', printf('%.330c', 'o'), 'phone', '+1 555 0199')), 'ui' FROM n";

// The sample production on disk, with `writes` history rows; with `log`, the
// files as a session that changed the title and was killed leaves them.
struct ProjectFiles {
  kelvo::store::testing::TempDir dir;
  fs::path folder = dir.path() / "files";
  std::string error;

  ProjectFiles(std::int64_t writes, bool log) {
    const fs::path made = dir.path() / "sample.kelvo";
    auto opened = sample::open_or_create_sample(made);
    if (!opened) {
      error = kelvo::store::to_string(opened.error());
      return;
    }
    if (writes > 0 && (!opened->connection().execute(add_history, writes) || !opened->save())) {
      error = "the history could not be written";
      return;
    }
    fs::copy(made, folder, fs::copy_options::recursive);
    fs::remove(folder / "project.sqlite-wal");
    fs::remove(folder / "project.sqlite-shm");
    if (!log) return;
    if (!opened->connection().execute_batch(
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
  void drop(const fs::path& copy) const { fs::remove_all(copy); }
};

// Made once per shape: the long history takes a while to write.
const ProjectFiles& files_for(const benchmark::State& state) {
  static std::map<std::pair<bool, bool>, std::unique_ptr<ProjectFiles>> made;
  const bool long_history = state.range(0) != 0;
  const bool log = state.range(1) != 0;
  auto& slot = made[{long_history, log}];
  if (!slot) slot = std::make_unique<ProjectFiles>(long_history ? long_history_writes : 0, log);
  return *slot;
}

// The open of `scope` and the checked read its callers make before serving.
std::string open_and_serve(const fs::path& folder, bundle::OpenScope scope) {
  auto opened = scope == bundle::OpenScope::Edit ? bundle::Bundle::open(folder)
                                                 : bundle::Bundle::open_read_only(folder);
  if (!opened) return kelvo::store::to_string(opened.error());
  const auto snapshot = bundle::checked_snapshot(*opened);
  if (!snapshot) return kelvo::store::to_string(snapshot.error());
  benchmark::DoNotOptimize(snapshot->project.title);
  return {};
}

void open_project(benchmark::State& state, bundle::OpenScope scope) {
  const ProjectFiles& files = files_for(state);
  if (!files.error.empty()) {
    state.SkipWithError(files.error.c_str());
    return;
  }
  int run = 0;
  std::string failed;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = files.fresh(run++);
    state.ResumeTiming();
    failed = open_and_serve(folder, scope);
    state.PauseTiming();
    files.drop(folder);
    state.ResumeTiming();
    if (!failed.empty()) break;
  }
  const fs::path folder = files.fresh(run);
  const std::size_t peak =
      kelvo::bench::heap_peak_bytes([&] { failed += open_and_serve(folder, scope); });
  files.drop(folder);
  if (!failed.empty()) state.SkipWithError(failed.c_str());
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_OpenForEditing(benchmark::State& state) { open_project(state, bundle::OpenScope::Edit); }
void BM_OpenReadOnly(benchmark::State& state) { open_project(state, bundle::OpenScope::ReadOnly); }

void shapes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"long_history", "log"})
      ->Args({0, 0})
      ->Args({0, 1})
      ->Args({1, 0})
      ->Args({1, 1})
      ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OpenForEditing)->Apply(shapes);
BENCHMARK(BM_OpenReadOnly)->Apply(shapes);

void BM_CheckBeforeWriting(benchmark::State& state) {
  const ProjectFiles& files = files_for(state);
  if (!files.error.empty()) {
    state.SkipWithError(files.error.c_str());
    return;
  }
  for (auto _ : state) {
    const auto checked = bundle::check_before_writing(files.folder, bundle::OpenScope::Edit);
    if (!checked) {
      state.SkipWithError(kelvo::store::to_string(checked.error()).c_str());
      return;
    }
  }
}
BENCHMARK(BM_CheckBeforeWriting)->Apply(shapes);

// SQLite's own checks of every page of the database file, read in place.
void integrity_floor(benchmark::State& state, const char* check) {
  const ProjectFiles& files = files_for(state);
  sqlite3* db = nullptr;
  const std::string uri = "file:" + (files.folder / "project.sqlite").string() + "?immutable=1";
  if (!files.error.empty() ||
      sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
          SQLITE_OK) {
    sqlite3_close(db);
    state.SkipWithError("the database could not be opened");
    return;
  }
  for (auto _ : state) {
    if (sqlite3_exec(db, check, nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
  }
  sqlite3_close(db);
}

void BM_IntegrityCheckFloor(benchmark::State& state) {
  integrity_floor(state, "PRAGMA integrity_check");
}
void BM_QuickCheckFloor(benchmark::State& state) { integrity_floor(state, "PRAGMA quick_check"); }
BENCHMARK(BM_IntegrityCheckFloor)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickCheckFloor)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);

}  // namespace
