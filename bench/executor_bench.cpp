// The command executor on generated productions on disk (see
// production_generator.hpp): the feature film with and without its linked
// 1,500-line budget, and the series for the snapshot read. Each benchmark
// times one phase of an apply / undo / redo cycle with manual timing, so the
// other phases do not count. The floor is one bare INSERT transaction on the
// same disk, run in the same program so the figures sit side by side.
#include "core/json/json.hpp"
#include "heap_peak.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/executor/executor.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/rows/script.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/sqlite/transaction.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kelvo::store {
namespace {

using bench::must;

void must(const Result<executor::Events>& result, std::string_view what) {
  must(result ? Status{} : Status{std::unexpect, result.error()}, what);
}

// One bundle per production, built once and kept for the whole run.
class Film {
 public:
  Film(const bench::ProductionSize& size, bench::WithBudget budget) {
    auto created = bundle::Bundle::create(folder_.path() / "film.kelvo", "p1", "Feature");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
    bench::fill(*bundle_, size, budget);
    must(bundle_->save(), "save");
    std::error_code code;
    file_bytes_ =
        std::filesystem::file_size(folder_.path() / "film.kelvo" / "project.sqlite", code);
  }
  Film(const Film&) = delete;
  Film& operator=(const Film&) = delete;

  bundle::Bundle& bundle() { return *bundle_; }
  executor::CommandExecutor executor() { return bundle_->executor(); }
  // The database file once filled, to set the snapshot's memory against.
  [[nodiscard]] double file_mib() const { return static_cast<double>(file_bytes_) / (1 << 20); }

 private:
  testing::TempDir folder_;  // outlives the bundle in it
  std::optional<bundle::Bundle> bundle_;
  std::uintmax_t file_bytes_ = 0;
};

Film& film(bool with_budget) {
  static Film without(bench::feature_size, bench::WithBudget::No);
  static Film with(bench::feature_size, bench::WithBudget::Yes);
  return with_budget ? with : without;
}

Film& series() {
  static Film season(bench::series_size, bench::WithBudget::Yes);
  return season;
}

enum class Phase { Apply, Undo, Redo };

double seconds_of(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// apply, undo, redo, undo: each iteration leaves the project as it found it
// (the next apply drops the one undone row).
void cycle(benchmark::State& state, const Command& command) {
  const bool with_budget = state.range(0) != 0;
  const auto phase = static_cast<Phase>(state.range(1));
  Film& production = film(with_budget);
  for (auto _ : state) {
    double timed = 0;
    const double applied = seconds_of(
        [&] { must(production.executor().apply(command, executor::HistorySource::Ui), "apply"); });
    const double undone = seconds_of([&] { must(production.executor().undo(), "undo"); });
    const double redone = seconds_of([&] { must(production.executor().redo(), "redo"); });
    must(production.executor().undo(), "undo");
    switch (phase) {
      case Phase::Apply:
        timed = applied;
        break;
      case Phase::Undo:
        timed = undone;
        break;
      case Phase::Redo:
        timed = redone;
        break;
    }
    state.SetIterationTime(timed);
  }
}

void MoveStripWithinDay(benchmark::State& state) {
  // st0 stands first on d0; it moves to the end of its day.
  cycle(state, Command{command::MoveStrip{.id = "st0", .to_day_id = "d0", .position = 5}});
}

void MoveStripToBoneyard(benchmark::State& state) {
  cycle(state, Command{command::MoveStrip{.id = "st0", .to_day_id = std::nullopt, .position = 0}});
}

// Scene s0 as stored: one Action block whose 50 words each carry a tag.
Scene scene_zero(bool with_budget) {
  static_assert(bench::scene_zero_tags == 50);
  auto stored = rows::script::scene_rows().get(film(with_budget).bundle().connection(), "p1", "s0");
  if (!stored || !*stored) std::abort();
  return **stored;
}

void SceneTextEditWithFiftyTags(benchmark::State& state) {
  Scene edited = scene_zero(state.range(0) != 0);
  // A new first block shifts every tag to the next block index.
  edited.script.blocks.insert(edited.script.blocks.begin(),
                              ScriptBlock{.kind = BlockKind::Action, .text = "Dawn."});
  cycle(state, Command{command::SetScene{.id = "s0", .value = edited}});
}

// Typing after the last tagged word: every tag is looked for, none moves.
void SceneTextTypedAfterFiftyTags(benchmark::State& state) {
  Scene edited = scene_zero(state.range(0) != 0);
  edited.script.blocks.front().text += "Dawn.";
  cycle(state, Command{command::SetScene{.id = "s0", .value = edited}});
}

// A crew line's rate: the edit a budget check follows.
void BudgetLineEdit(benchmark::State& state) {
  BudgetLine line = bench::linked_budget(bench::feature_size).lines.at("line1");
  line.rate_cents += 500;
  cycle(state, Command{command::EditBudget{
                   .edit = budget_edit::Line{{.id = "line1", .value = std::move(line)}}}});
}

void BareInsertTransaction(benchmark::State& state) {
  auto& connection = film(false).bundle().connection();
  for (auto _ : state) {
    const double timed = seconds_of([&] {
      auto began =
          sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Immediate);
      if (!began) std::abort();
      must(connection.execute("INSERT INTO bench_floor (value) VALUES (?1)", std::string("x")),
           "insert");
      must(began->commit(), "commit");
    });
    state.SetIterationTime(timed);
  }
}

// What the budget check costs on its own: the whole-snapshot read it makes.
void BudgetCheck(benchmark::State& state) {
  auto& connection = film(true).bundle().connection();
  for (auto _ : state) {
    const double timed = seconds_of([&] {
      auto began = sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Deferred);
      if (!began) std::abort();
      must(executor::finance::validate(connection, "p1"), "validate");
      must(began->commit(), "commit");
    });
    state.SetIterationTime(timed);
  }
}

// budget 0 and 1: the feature without and with its budget; 2: the series.
// peak_MiB is the most heap the read holds at once, to set against file_MiB.
void SnapshotRead(benchmark::State& state) {
  Film& production = state.range(0) == 2 ? series() : film(state.range(0) != 0);
  state.counters["file_MiB"] = production.file_mib();
  auto& connection = production.bundle().connection();
  const auto read_once = [&connection] {
    auto began = sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Deferred);
    if (!began) std::abort();
    auto read = snapshot::read(connection, "p1");
    if (!read) std::abort();
    benchmark::DoNotOptimize(read);
    must(began->commit(), "commit");
  };
  state.counters["peak_MiB"] = static_cast<double>(bench::heap_peak_bytes(read_once)) / (1 << 20);
  for (auto _ : state) state.SetIterationTime(seconds_of(read_once));
}

void phases(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"budget", "phase"});
  for (const int budget : {0, 1}) {
    for (const int phase : {0, 1, 2}) bench->Args({budget, phase});
  }
  bench->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly();
}

BENCHMARK(MoveStripWithinDay)->Apply(phases);
BENCHMARK(MoveStripToBoneyard)->Apply(phases);
BENCHMARK(SceneTextEditWithFiftyTags)->Apply(phases);
BENCHMARK(SceneTextTypedAfterFiftyTags)->Apply(phases);
BENCHMARK(BudgetLineEdit)
    ->ArgNames({"budget", "phase"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
BENCHMARK(BareInsertTransaction)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
BENCHMARK(BudgetCheck)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
BENCHMARK(SnapshotRead)
    ->ArgName("budget")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace
}  // namespace kelvo::store
