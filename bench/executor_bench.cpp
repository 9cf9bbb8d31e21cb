// The command executor on a feature-sized bundle on disk: 250 scenes over 45
// shoot days, 300 elements, one scene carrying 50 spanned tags, and for the
// "budget" runs 1,500 budget lines. Each benchmark times one phase of an
// apply / undo / redo cycle with manual timing, so the other phases do not
// count. The floor is one bare INSERT transaction on the same database.
#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/executor/executor.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/script.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/sqlite/transaction.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace kelvo::store {
namespace {


constexpr int scene_count = 250;
constexpr int day_count = 45;
constexpr int element_count = 300;
constexpr int tagged_elements = 50;
constexpr int line_count = 1'500;

void must(const Status& status, std::string_view what) {
  if (!status) {
    fmt::print(stderr, "{}: {}\n", what, debug_string(status.error()));
    std::abort();
  }
}
void must(const Result<executor::Events>& result, std::string_view what) {
  must(result ? Status{} : Status{std::unexpect, result.error()}, what);
}

std::string production_sql() {
  std::string sql = "BEGIN;";
  for (int i = 0; i < element_count; ++i) {
    sql += fmt::format(
        "INSERT INTO elements (id, project_id, category, name, notes, metadata_json) "
        "VALUES ('e{0}', 'p1', 'Props', 'PROP {0}', '', 'null');",
        i);
  }
  // Scene 0's one block names every tagged element once, so each tag has
  // its own words to follow.
  std::string text;
  for (int i = 0; i < tagged_elements; ++i) text += fmt::format("word{:03} ", i);
  for (int i = 0; i < scene_count; ++i) {
    sql += fmt::format(
        "INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, "
        "location_text, day_night, synopsis, page_eighths, page_eighths_manual, status, "
        "blocks_json) VALUES ('s{0}', 'p1', '{0}', {0}, 'INT. ROOM {0} - DAY', 'Interior', "
        "'ROOM', 'Day', '', 8, 0, 'Unchanged', json_array(json_object('kind', 'Action', "
        "'text', '{1}')));",
        i, i == 0 ? text : "A room.");
  }
  for (int i = 0; i < tagged_elements; ++i) {
    sql += fmt::format(
        "INSERT INTO scene_elements (scene_id, element_id, qty, notes, script_span_json) "
        "VALUES ('s0', 'e{0}', 1, '', '{{\"block\":0,\"start\":{1},\"end\":{2}}}');",
        i, i * 8, i * 8 + 7);
  }
  for (int day = 0; day < day_count; ++day) {
    sql += fmt::format(
        "INSERT INTO shoot_days (id, project_id, day_num, shoot_date, weather_json) "
        "VALUES ('d{0}', 'p1', {1}, date('2025-03-01', '+{0} days'), 'null');",
        day, day + 1);
  }
  // Five or six scene strips a day; the last twenty scenes wait in the boneyard.
  for (int i = 0; i < scene_count; ++i) {
    const int scheduled = scene_count - 20;
    if (i < scheduled) {
      sql += fmt::format(
          "INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id) "
          "VALUES ('p1', 'st{0}', 'd{1}', {2}, 'Scene', 's{0}');",
          i, i % day_count, i / day_count);
    } else {
      sql += fmt::format(
          "INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id) "
          "VALUES ('p1', 'st{0}', NULL, {1}, 'Scene', 's{0}');",
          i, i - scheduled);
    }
  }
  sql += "CREATE TABLE bench_floor (id INTEGER PRIMARY KEY, value TEXT NOT NULL);COMMIT;";
  return sql;
}

Budget feature_budget() {
  Budget budget;
  for (int a = 0; a < 50; ++a) {
    budget.accounts.emplace(fmt::format("acct{}", a),
                            BudgetAccount{.code = fmt::format("{}", 1000 + a * 10),
                                          .name = fmt::format("Account {}", a)});
  }
  for (int i = 0; i < line_count; ++i) {
    budget.lines.emplace(fmt::format("line{}", i),
                         BudgetLine{.account_id = fmt::format("acct{}", i % 50),
                                    .description = fmt::format("Line {}", i),
                                    .quantity_hundredths = 100,
                                    .rate_cents = 10'000 + i});
  }
  return budget;
}

// One bundle per budget setting, built once and kept for the whole run.
class Film {
 public:
  explicit Film(bool with_budget) {
    auto created = bundle::Bundle::create(folder_.path() / "film.kelvo", "p1", "Feature");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
    must(bundle_->connection().execute_batch(production_sql()), "production");
    if (with_budget) {
      auto began = sqlite::Transaction::begin(bundle_->connection(),
                                              sqlite::Transaction::Behaviour::Immediate);
      if (!began) std::abort();
      must(rows::finance::write_raw(bundle_->connection(), "p1", feature_budget(),
                                    DailyRecords{}),
           "budget");
      must(began->commit(), "commit");
    }
  }
  Film(const Film&) = delete;
  Film& operator=(const Film&) = delete;

  bundle::Bundle& bundle() { return *bundle_; }
  executor::CommandExecutor executor() { return bundle_->executor(); }

 private:
  testing::TempDir folder_;  // outlives the bundle in it
  std::optional<bundle::Bundle> bundle_;
};

Film& film(bool with_budget) {
  static Film without(false);
  static Film with(true);
  return with_budget ? with : without;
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
      case Phase::Apply: timed = applied; break;
      case Phase::Undo: timed = undone; break;
      case Phase::Redo: timed = redone; break;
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

void SceneTextEditWithFiftyTags(benchmark::State& state) {
  Film& production = film(state.range(0) != 0);
  auto stored = rows::script::scene_rows().get(production.bundle().connection(), "p1", "s0");
  if (!stored || !*stored) std::abort();
  Scene edited = **stored;
  // A new first block shifts every tag to the next block index.
  edited.script.blocks.insert(edited.script.blocks.begin(),
                              ScriptBlock{.kind = BlockKind::Action, .text = "Dawn."});
  cycle(state, Command{command::SetScene{.id = "s0", .value = edited}});
}

void BareInsertTransaction(benchmark::State& state) {
  auto& connection = film(false).bundle().connection();
  for (auto _ : state) {
    const double timed = seconds_of([&] {
      auto began = sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Immediate);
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

void SnapshotRead(benchmark::State& state) {
  auto& connection = film(state.range(0) != 0).bundle().connection();
  for (auto _ : state) {
    const double timed = seconds_of([&] {
      auto began = sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Deferred);
      if (!began) std::abort();
      auto read = snapshot::read(connection, "p1");
      if (!read) std::abort();
      benchmark::DoNotOptimize(read);
      must(began->commit(), "commit");
    });
    state.SetIterationTime(timed);
  }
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
BENCHMARK(BareInsertTransaction)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
BENCHMARK(BudgetCheck)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(SnapshotRead)
    ->ArgName("budget")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace
}  // namespace kelvo::store
