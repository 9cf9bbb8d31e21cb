// The Live operation log beside the offline executor, on the generated
// feature film (production_generator.hpp) without its budget: a scene edit
// on the film attached to Live beside the same edit unattached, an undo
// that compensates its operation in a log of 10,000 beside an offline undo,
// and the read of one page of 4,096 unacknowledged operations among 100,000.
// The floor under the first two is the offline edit or undo on the same film
// and log plus the bare SQL writes of its log row (the row and the clock,
// through temporary triggers on the history table). Figures are printed,
// never asserted.
#include "core/json/json.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/live/log.hpp"
#include "store/rows/script.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store {
namespace {

using bench::must;

void must(const Result<executor::Events>& result, std::string_view what) {
  must(result ? Status{} : Status{std::unexpect, result.error()}, what);
}

double seconds_of(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Another editor's operations, times 1 to `count`, as the merge stores them; the last
// `unacknowledged_tail` of them not yet acknowledged.
void other_client_log(bundle::Bundle& bundle, int count, int unacknowledged_tail) {
  const Command added{command::SetElement{
      .id = "e-other", .value = Element{.category = "Props", .name = "LAMP", .metadata = {}}}};
  const Command removed{command::SetElement{.id = "e-other", .value = std::nullopt}};
  must(bundle.connection().execute(
           "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json,"
           "acknowledged) WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE "
           "v < ?1) SELECT 'p1', 'c0', v, 'apply', ?3, ?4, v <= ?1 - ?2 FROM n",
           count, unacknowledged_tail, json::to_text(added), json::to_text(removed)),
       "fill the log");
  must(bundle.connection().execute("UPDATE sync_state SET lamport=?1", count), "clock");
}

enum class Setup : std::uint8_t { Offline, Attached, Floor };

// What the log writes for an edit, undo or redo, written by SQL alone on a project that is
// enrolled but detached, so the executor itself logs nothing.
constexpr std::string_view floor_triggers =
    "UPDATE sync_state SET attached=0;"
    "CREATE TEMP TRIGGER floor_apply AFTER INSERT ON undo_log BEGIN "
    "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json,"
    "local_history_seq) VALUES(NEW.project_id,'c1',(SELECT lamport+1 FROM sync_state),'apply',"
    "NEW.command_json,NEW.inverse_json,NEW.seq);"
    "UPDATE sync_state SET lamport=lamport+1; END;"
    "CREATE TEMP TRIGGER floor_replay AFTER UPDATE OF undone ON undo_log BEGIN "
    "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json,"
    "local_history_seq) VALUES(NEW.project_id,'c1',(SELECT lamport+1 FROM sync_state),'undo',"
    "NEW.inverse_json,NEW.command_json,NEW.seq);"
    "UPDATE sync_state SET lamport=lamport+1; END;";

class Film {
 public:
  explicit Film(Setup setup) {
    auto created = bundle::Bundle::create(folder_.path() / "film.kelvo", "p1", "Feature");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
    bench::fill(*bundle_, bench::feature_size, bench::WithBudget::No);
    if (setup != Setup::Offline) {
      must(bundle_->attach_live("p1", "https://live.invalid", "c1", false), "attach");
      other_client_log(*bundle_, 10'000, 0);
    }
    if (setup == Setup::Floor) {
      must(bundle_->connection().execute_batch(floor_triggers), "floor triggers");
    }
    must(bundle_->save(), "save");
  }
  bundle::Bundle& bundle() { return *bundle_; }
  executor::CommandExecutor executor() { return bundle_->executor(); }

 private:
  testing::TempDir folder_;
  std::optional<bundle::Bundle> bundle_;
};

Film& film(Setup setup) {
  static Film offline(Setup::Offline);
  static Film live(Setup::Attached);
  static Film floor(Setup::Floor);
  switch (setup) {
    case Setup::Offline:
      return offline;
    case Setup::Attached:
      return live;
    case Setup::Floor:
      return floor;
  }
  std::abort();
}

Command scene_edit(Film& production) {
  auto stored = rows::script::scene_rows().get(production.bundle().connection(), "p1", "s0");
  if (!stored || !*stored) std::abort();
  Scene edited = **stored;
  edited.synopsis += " Dawn.";
  return Command{command::SetScene{.id = "s0", .value = std::move(edited)}};
}

// apply, undo, redo, undo: each iteration leaves the project as it found it; `undo_timed` picks
// the first undo's time over the apply's.
void cycle(benchmark::State& state, Setup setup, bool undo_timed) {
  Film& production = film(setup);
  const Command command = scene_edit(production);
  for (auto _ : state) {
    const double applied = seconds_of(
        [&] { must(production.executor().apply(command, executor::HistorySource::Ui), "apply"); });
    const double undone = seconds_of([&] { must(production.executor().undo(), "undo"); });
    must(production.executor().redo(), "redo");
    must(production.executor().undo(), "undo");
    state.SetIterationTime(undo_timed ? undone : applied);
  }
}

Setup attached_or_not(const benchmark::State& state) {
  return state.range(0) != 0 ? Setup::Attached : Setup::Offline;
}

void LiveSceneEdit(benchmark::State& state) { cycle(state, attached_or_not(state), false); }
void LiveCompensatedUndo(benchmark::State& state) { cycle(state, attached_or_not(state), true); }
void LiveSceneEditFloor(benchmark::State& state) { cycle(state, Setup::Floor, false); }
void LiveUndoFloor(benchmark::State& state) { cycle(state, Setup::Floor, true); }

// 100,000 operations of which the last 4,096 wait for the service.
class Log {
 public:
  Log() {
    auto created = bundle::Bundle::create(folder_.path() / "log.kelvo", "p1", "Log");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
    must(bundle_->attach_live("p1", "https://live.invalid", "c1", false), "attach");
    other_client_log(*bundle_, 100'000, 4'096);
  }
  sqlite::Connection& connection() { return bundle_->connection(); }

 private:
  testing::TempDir folder_;
  std::optional<bundle::Bundle> bundle_;
};

void UnacknowledgedPage(benchmark::State& state) {
  static Log log;
  for (auto _ : state) {
    std::size_t rows = 0;
    state.SetIterationTime(seconds_of([&] {
      auto page = live::log::operations(log.connection(), "p1", true, std::nullopt);
      must(page ? Status{} : Status{std::unexpect, page.error()}, "read the page");
      rows = page->size();
    }));
    if (rows != 4'096) std::abort();
  }
}

void timed(benchmark::internal::Benchmark* bench) {
  bench->UseManualTime()->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly();
}

void attached(benchmark::internal::Benchmark* bench) {
  bench->ArgName("attached")->Arg(0)->Arg(1);
  timed(bench);
}

BENCHMARK(LiveSceneEdit)->Apply(attached);
BENCHMARK(LiveSceneEditFloor)->Apply(timed);
BENCHMARK(LiveCompensatedUndo)->Apply(attached);
BENCHMARK(LiveUndoFloor)->Apply(timed);
BENCHMARK(UnacknowledgedPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly();

}  // namespace
}  // namespace kelvo::store
