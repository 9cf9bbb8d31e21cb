// Opening a production for editing and for reading, as the window and the
// MCP scopes do before they serve it (the open, then the checked read of
// the whole production), and the read the open makes before it may write
// anything: for the sample, and for the sample after a long season of edits
// (316,000 writes in its undo history, about 262 MB); with the database file
// alone (a project closed normally), and with a log and its index beside it
// that nobody holds (a session that was killed), timed until the production
// is served (the close, which folds the log, untimed). Each row reports the most
// heap the open held (peak_MiB); with a killed session's log, also the floor
// under it (floor_ms: what any reader must do to trust those files, run bare
// by SQLite) and the open's time against it (floor_ratio). The integrity
// checks of the whole database show the floor under what a check of every
// page could cost. The opens beside another program's idle session report
// their time, peak and what the open project keeps against the same open
// alone in the same run; the starts beside a program committing without
// pause, how the last ten compare with the first ten and the log's size.
#include "heap_peak.hpp"
#include "store/bundle/checked_snapshot.hpp"
#include "store/bundle/open_check.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"
#include "store/write_transaction.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// The open of `scope` and the checked read its callers make before serving,
// leaving the served bundle in `served` so that its close (which folds the
// log into the database) can be left out of the open's time.
std::string open_and_serve(const fs::path& folder, bundle::OpenScope scope,
                           std::optional<bundle::Bundle>& served) {
  auto opened = scope == bundle::OpenScope::Edit ? bundle::Bundle::open(folder)
                                                 : bundle::Bundle::open_read_only(folder);
  if (!opened) return kelvo::store::to_string(opened.error());
  const auto snapshot = bundle::checked_snapshot(*opened);
  if (!snapshot) return kelvo::store::to_string(snapshot.error());
  benchmark::DoNotOptimize(snapshot->project.title);
  served.emplace(std::move(*opened));
  return {};
}

// As above, closing the bundle before it returns.
std::string open_and_serve(const fs::path& folder, bundle::OpenScope scope) {
  std::optional<bundle::Bundle> served;
  return open_and_serve(folder, scope, served);
}

using Clock = std::chrono::steady_clock;

double seconds_of(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What any reader must do to trust a killed session's files with its log,
// run bare by SQLite on `folder`: the recovery of the log, every page and
// every row's constraints checked once (integrity_check(1) on a writable
// connection, as the open's check runs it: a read-only one skips the CHECK
// constraints, the validity of every history row's JSON among them), every
// reference between rows, and every column of every row read; closed
// without folding the log. Empty when it ran.
std::string killed_session_floor(const fs::path& folder) {
  sqlite3* db = nullptr;
  std::string failed;
  const auto run = [&](const std::string& sql, bool read_columns) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      failed = sqlite3_errmsg(db);
      return std::vector<std::string>{};
    }
    std::vector<std::string> first_column;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const int columns = sqlite3_column_count(statement);
      for (int column = 0; read_columns && column < columns; ++column) {
        if (sqlite3_column_type(statement, column) == SQLITE_BLOB) {
          benchmark::DoNotOptimize(sqlite3_column_blob(statement, column));
        } else {
          benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        }
      }
      if (!read_columns) {
        const auto* text = sqlite3_column_text(statement, 0);
        first_column.emplace_back(text == nullptr ? "" : reinterpret_cast<const char*>(text));
      }
    }
    sqlite3_finalize(statement);
    return first_column;
  };
  if (sqlite3_open_v2((folder / "project.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
          SQLITE_OK ||
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "the database could not be opened";
  }
  if (run("PRAGMA integrity_check(1)", false) != std::vector<std::string>{"ok"}) failed += "not ok";
  run("PRAGMA foreign_key_check", true);
  for (const std::string& table :
       run("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
           false))
    run("SELECT * FROM \"" + table + "\"", true);
  sqlite3_close(db);
  return failed;
}

void open_project(benchmark::State& state, bundle::OpenScope scope) {
  const ProjectFiles& files = files_for(state);
  if (!files.error.empty()) {
    state.SkipWithError(files.error.c_str());
    return;
  }
  int run = 0;
  std::string failed;
  double opening = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = files.fresh(run++);
    std::optional<bundle::Bundle> served;
    state.ResumeTiming();
    opening += seconds_of([&] { failed = open_and_serve(folder, scope, served); });
    state.PauseTiming();
    served.reset();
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
  if (state.range(1) == 0) return;
  // With a killed session's log, the floor beside: its median of three fresh copies.
  std::vector<double> floors;
  for (int copy = 1; copy <= 3; ++copy) {
    const fs::path bare = files.fresh(run + copy);
    floors.push_back(seconds_of([&] { failed += killed_session_floor(bare); }));
    files.drop(bare);
  }
  std::ranges::sort(floors);
  if (!failed.empty()) state.SkipWithError(failed.c_str());
  state.counters["floor_ms"] = floors[1] * 1e3;
  state.counters["floor_ratio"] = opening / static_cast<double>(state.iterations()) / floors[1];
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

// Another program with the project open while this one opens it: idle, a
// read-only session whose log is empty, or writing without pause, each edit
// its own commit. It runs in a child process until the Neighbour goes.
enum class Work : std::uint8_t { Idle, Nonstop };

class Neighbour {
 public:
  Neighbour(const fs::path& folder, Work work) {
    std::array<int, 2> ready{};
    if (::pipe(ready.data()) != 0 || ::pipe(stop_.data()) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(stop_[1]);
      auto opened = work == Work::Idle ? bundle::Bundle::open_read_only(folder)
                                       : bundle::Bundle::open(folder);
      if (!opened) ::_exit(1);
      if (::write(ready[1], "x", 1) != 1) ::_exit(2);
      if (work == Work::Idle) {
        char byte = 0;
        static_cast<void>(::read(stop_[0], &byte, 1));
        ::_exit(0);
      }
      ::fcntl(stop_[0], F_SETFL, O_NONBLOCK);
      for (std::int64_t take = 0;; ++take) {
        char byte = 0;
        if (::read(stop_[0], &byte, 1) == 0) ::_exit(0);  // the parent's end closed
        auto edit = kelvo::store::begin_write(opened->connection());
        if (!edit) continue;
        static_cast<void>(opened->connection().execute("UPDATE projects SET title = ?1",
                                                       "Take " + std::to_string(take)));
        static_cast<void>(edit->commit());
      }
    }
    ::close(ready[1]);
    ::close(stop_[0]);
    char byte = 0;
    running_ = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  Neighbour(const Neighbour&) = delete;
  Neighbour& operator=(const Neighbour&) = delete;
  ~Neighbour() {
    ::close(stop_[1]);
    int status = 0;
    if (child_ > 0) ::waitpid(child_, &status, 0);
  }
  [[nodiscard]] bool running() const { return running_; }

 private:
  std::array<int, 2> stop_{};
  pid_t child_ = -1;
  bool running_ = false;
};

// What one open of `scope` and its checked read cost on `folder`: the
// median time of `runs`, the most heap it held and what the open project
// keeps afterwards.
struct OpenCost {
  double seconds = 0;
  double peak_mib = 0;
  double kept_mib = 0;
  std::string failed;
};

OpenCost open_cost(const fs::path& folder, bundle::OpenScope scope, int runs) {
  OpenCost cost;
  std::vector<double> times;
  for (int run = 0; run < runs; ++run)
    times.push_back(seconds_of([&] { cost.failed += open_and_serve(folder, scope); }));
  std::ranges::sort(times);
  cost.seconds = times[times.size() / 2];
  cost.peak_mib = static_cast<double>(kelvo::bench::heap_peak_bytes(
                      [&] { cost.failed += open_and_serve(folder, scope); })) /
                  (1 << 20);
  std::optional<kelvo::store::Result<bundle::Bundle>> kept;
  const auto held = kelvo::bench::heap_kept_bytes([&] {
    kept.emplace(scope == bundle::OpenScope::Edit ? bundle::Bundle::open(folder)
                                                  : bundle::Bundle::open_read_only(folder));
  });
  if (!*kept) cost.failed += kelvo::store::to_string(kept->error());
  cost.kept_mib = static_cast<double>(held) / (1 << 20);
  return cost;
}

// The open beside an idle read-only session of another program, against
// the same open alone, measured first in the same run (the floor): time,
// the most heap held and what the open project keeps, each as a ratio.
void open_beside(benchmark::State& state, bundle::OpenScope scope) {
  const ProjectFiles& files = files_for(state);
  if (!files.error.empty()) {
    state.SkipWithError(files.error.c_str());
    return;
  }
  constexpr int runs = 15;
  const OpenCost alone = open_cost(files.folder, scope, runs);
  const Neighbour other(files.folder, Work::Idle);
  if (!other.running()) {
    state.SkipWithError("the other program could not open the project");
    return;
  }
  std::string failed;
  for (auto _ : state) failed += open_and_serve(files.folder, scope);
  const OpenCost beside = open_cost(files.folder, scope, runs);
  failed += alone.failed + beside.failed;
  if (!failed.empty()) state.SkipWithError(failed.c_str());
  state.counters["alone_ms"] = alone.seconds * 1e3;
  state.counters["beside_ms"] = beside.seconds * 1e3;
  state.counters["time_ratio"] = beside.seconds / alone.seconds;
  state.counters["alone_peak_MiB"] = alone.peak_mib;
  state.counters["peak_MiB"] = beside.peak_mib;
  state.counters["peak_ratio"] = beside.peak_mib / alone.peak_mib;
  state.counters["alone_kept_MiB"] = alone.kept_mib;
  state.counters["kept_MiB"] = beside.kept_mib;
}

void BM_OpenForEditingBesideASession(benchmark::State& state) {
  open_beside(state, bundle::OpenScope::Edit);
}
void BM_OpenReadOnlyBesideASession(benchmark::State& state) {
  open_beside(state, bundle::OpenScope::ReadOnly);
}
BENCHMARK(BM_OpenForEditingBesideASession)
    ->ArgNames({"long_history", "log"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReadOnlyBesideASession)
    ->ArgNames({"long_history", "log"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// Sessions started one after another (a read-only open and its checked
// read) beside a program committing without pause: the median of the last
// ten starts against the first ten (growth), each against a start alone
// measured first (the floor), and the log's size once they are done.
void BM_StartsBesideANonstopWriter(benchmark::State& state) {
  const ProjectFiles& files = files_for(state);
  if (!files.error.empty()) {
    state.SkipWithError(files.error.c_str());
    return;
  }
  constexpr int starts = 60;
  constexpr int ten = 10;
  const auto median = [](std::vector<double> times) {
    std::ranges::sort(times);
    return times[times.size() / 2];
  };
  std::string failed;
  const auto start = [&] { failed += open_and_serve(files.folder, bundle::OpenScope::ReadOnly); };
  std::vector<double> alone;
  for (int n = 0; n < ten; ++n) alone.push_back(seconds_of(start));
  const auto log_mib = [&] {
    std::error_code code;
    const auto size = fs::file_size(files.folder / "project.sqlite-wal", code);
    return code ? 0.0 : static_cast<double>(size) / (1 << 20);
  };
  double first = 0;
  double last = 0;
  double beside_log = 0;
  double span = 0;
  for (auto _ : state) {
    const Neighbour writer(files.folder, Work::Nonstop);
    if (!writer.running()) {
      state.SkipWithError("the writer could not open the project");
      return;
    }
    std::vector<double> times;
    span = seconds_of([&] {
      for (int n = 0; n < starts; ++n) times.push_back(seconds_of(start));
    });
    first = median({times.begin(), times.begin() + ten});
    last = median({times.end() - ten, times.end()});
    beside_log = log_mib();
  }
  // The floor under the log: the same writer alone for as long.
  double alone_log = 0;
  {
    const Neighbour writer(files.folder, Work::Nonstop);
    if (!writer.running()) failed += "the writer could not open the project";
    std::this_thread::sleep_for(std::chrono::duration<double>(span));
    alone_log = log_mib();
  }
  if (!failed.empty()) state.SkipWithError(failed.c_str());
  state.counters["alone_ms"] = median(alone) * 1e3;
  state.counters["first_ms"] = first * 1e3;
  state.counters["last_ms"] = last * 1e3;
  state.counters["growth"] = last / first;
  state.counters["first_ratio"] = first / median(alone);
  state.counters["log_MiB"] = beside_log;
  state.counters["alone_log_MiB"] = alone_log;
}
BENCHMARK(BM_StartsBesideANonstopWriter)
    ->ArgNames({"long_history", "log"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
