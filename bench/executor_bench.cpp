// The command executor on generated productions on disk (see
// production_generator.hpp): the feature film with and without its linked
// 1,500-line budget, and the series for the snapshot read, each with a call
// sheet on every day; for the floors of the budgeted edits, the feature and
// the series without call sheets. Each benchmark times one phase of an
// apply / undo / redo cycle with manual timing, so the other phases do not
// count. Each edit's floor, floor_us, is its own writes run bare (see
// own_writes.hpp); the general floor is one bare INSERT transaction on the
// same disk, run in the same program so the figures sit side by side.
// PersonEditBesideSession and FourNonstopWriters open one production as
// several sessions, each its own connection and kept budget check: a
// session's edit right after another's, beside one after its own (the
// first should cost at most about twice the second) beside the same
// statements run bare through SQLite (PersonStatementsBesideSession), and
// four sessions writing without pause for 30 s, none of whose writes should
// be refused.
#include "core/json/json.hpp"
#include "core/planners/rain_swap.hpp"
#include "core/reports/budget_input.hpp"
#include "heap_peak.hpp"
#include "own_writes.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/executor/executor.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/production.hpp"
#include "store/rows/script.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/sqlite/transaction.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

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

// The budgeted feature (false) or series (true) without call sheets.
Film& uncalled(bool is_series) {
  if (is_series) {
    static Film season(bench::without_call_sheets(bench::series_size), bench::WithBudget::Yes);
    return season;
  }
  static Film feature(bench::without_call_sheets(bench::feature_size), bench::WithBudget::Yes);
  return feature;
}

enum class Phase { Apply, Undo, Redo };

double seconds_of(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// budget 0 and 1: the feature without and with its budget; 2: the series;
// 3 and 4: the budgeted feature and the series without call sheets.
Film& production_of(std::int64_t budget) {
  if (budget >= 3) return uncalled(budget == 4);
  return budget == 2 ? series() : film(budget != 0);
}

const bench::ProductionSize& size_of(std::int64_t budget) {
  return budget == 2 || budget == 4 ? bench::series_size : bench::feature_size;
}

// The floor under the timed phase: the phase's own writes, as captured,
// run bare as many times as the phase was timed (at least 10, at most 100),
// each time after the writes that lead into it, so every run starts from
// the state the phase met. Reports the median as floor_us and the number of
// writing statements as writes, then drops the history rows the bare
// applies added and runs one untimed cycle, so the executor's kept state
// is primed again for what runs next.
struct PhaseWrites {
  std::vector<std::string> apply, undo, redo;
};

void own_writes_floor(benchmark::State& state, Phase phase, Film& production,
                      const PhaseWrites& writes, const std::function<void()>& untimed_cycle) {
  auto& connection = production.bundle().connection();
  auto last_seq = connection.query_integer("SELECT coalesce(max(seq), 0) FROM undo_log");
  if (!last_seq) std::abort();
  const std::vector<std::string>& timed_writes = phase == Phase::Apply  ? writes.apply
                                                 : phase == Phase::Undo ? writes.undo
                                                                        : writes.redo;
  const std::vector<std::string>& lead_in = phase == Phase::Undo ? writes.apply : writes.undo;
  bench::OwnWrites timed(connection, timed_writes);
  bench::OwnWrites before(connection, lead_in);
  const auto runs = std::clamp<std::int64_t>(state.iterations(), 10, 100);
  std::vector<double> seconds;
  for (std::int64_t run = 0; run < runs; ++run) {
    if (phase == Phase::Undo) static_cast<void>(before.run_timed());
    seconds.push_back(timed.run_timed());
    if (phase != Phase::Undo) static_cast<void>(before.run_timed());
  }
  std::ranges::nth_element(seconds, seconds.begin() + runs / 2);
  state.counters["floor_us"] = seconds[runs / 2] * 1e6;
  state.counters["writes"] = static_cast<double>(timed.size());
  must(connection.execute("DELETE FROM undo_log WHERE seq > ?1", *last_seq), "history");
  untimed_cycle();
}

// SQLite checkpoints the write-ahead log on its own once the log holds
// 1,000 pages, copying what every edit since the last checkpoint wrote, and
// the first commit after it syncs the log's new header. In a fixed cycle of
// edits both would fall on the same phase every time, so while a cycle runs
// the log is watched instead, and checkpointed and started again between
// iterations, untimed, as often as SQLite would.
class LogSettler {
 public:
  explicit LogSettler(sqlite::Connection& connection) : connection_(connection) {
    sqlite3_wal_hook(connection_.handle(), &LogSettler::logged, &pages_);
  }
  ~LogSettler() { sqlite3_wal_autocheckpoint(connection_.handle(), auto_checkpoint_pages); }
  LogSettler(const LogSettler&) = delete;
  LogSettler& operator=(const LogSettler&) = delete;

  // Checkpoints once the log holds as much as SQLite lets it; the seconds spent.
  double settle() {
    if (pages_ < auto_checkpoint_pages) return 0;
    return seconds_of([this] {
      if (!connection_.query_integer("PRAGMA wal_checkpoint(PASSIVE)")) std::abort();
      // A write that changes nothing starts the log again; a pragma's, as
      // the executor's kept state takes a changed row for a write behind
      // its back.
      const auto version = connection_.query_integer("PRAGMA user_version");
      if (!version) std::abort();
      must(connection_.execute_batch(fmt::format("PRAGMA user_version = {}", *version)), "restart");
    });
  }

 private:
  static constexpr int auto_checkpoint_pages = 1000;  // SQLite's default

  static int logged(void* pages, sqlite3*, const char*, int in_log) {
    *static_cast<int*>(pages) = in_log;
    return SQLITE_OK;
  }

  sqlite::Connection& connection_;
  int pages_ = 0;
};

// apply, undo, redo, undo: each iteration leaves the project as it found it
// (the next apply drops the one undone row). checkpoint_us is what settling
// the log costs per iteration of four edits. A first cycle, untimed, primes
// the executor's kept state and captures each phase's own writes.
void cycle(benchmark::State& state, const Command& command) {
  const auto phase = static_cast<Phase>(state.range(1));
  Film& production = production_of(state.range(0));
  auto& connection = production.bundle().connection();
  const auto apply = [&] {
    must(production.executor().apply(command, executor::HistorySource::Ui), "apply");
  };
  const auto undo = [&] { must(production.executor().undo(), "undo"); };
  const auto redo = [&] { must(production.executor().redo(), "redo"); };
  PhaseWrites writes;
  writes.apply = bench::captured_writes(connection, apply);
  writes.undo = bench::captured_writes(connection, undo);
  writes.redo = bench::captured_writes(connection, redo);
  undo();
  double checkpointing = 0;
  {
    LogSettler log(connection);
    for (auto _ : state) {
      double timed = 0;
      const double applied = seconds_of(apply);
      const double undone = seconds_of(undo);
      const double redone = seconds_of(redo);
      undo();
      checkpointing += log.settle();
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
  state.counters["checkpoint_us"] =
      benchmark::Counter(checkpointing * 1e6, benchmark::Counter::kAvgIterations);
  own_writes_floor(state, phase, production, writes, [&] {
    apply();
    undo();
  });
}

void MoveStripWithinDay(benchmark::State& state) {
  // st0 stands first on d0; it moves to the end of its day.
  cycle(state, Command{command::MoveStrip{.id = "st0", .to_day_id = "d0", .position = 5}});
}

void MoveStripToBoneyard(benchmark::State& state) {
  cycle(state, Command{command::MoveStrip{.id = "st0", .to_day_id = std::nullopt, .position = 0}});
}

// Scene s0 as stored: one Action block whose 50 words each carry a tag.
Scene scene_zero(std::int64_t budget) {
  static_assert(bench::scene_zero_tags == 50);
  auto stored =
      rows::script::scene_rows().get(production_of(budget).bundle().connection(), "p1", "s0");
  if (!stored || !*stored) std::abort();
  return **stored;
}

void SceneTextEditWithFiftyTags(benchmark::State& state) {
  Scene edited = scene_zero(state.range(0));
  // A new first block shifts every tag to the next block index.
  edited.script.blocks.insert(edited.script.blocks.begin(),
                              ScriptBlock{.kind = BlockKind::Action, .text = "Dawn."});
  cycle(state, Command{command::SetScene{.id = "s0", .value = edited}});
}

// Typing after the last tagged word: every tag is looked for, none moves.
void SceneTextTypedAfterFiftyTags(benchmark::State& state) {
  Scene edited = scene_zero(state.range(0));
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

// One document of the finance row encoded and written back, in a
// transaction of its own; encode_us is the encoding alone. The daily
// document gains or loses a day's record each time, as a capture does: a
// row written at its old length is overwritten in place, only the pages
// that differ written.
void document_write(benchmark::State& state, rows::finance::Changed changed) {
  auto& connection = production_of(state.range(0)).bundle().connection();
  auto stored = rows::finance::read_stored(connection, "p1");
  if (!stored) std::abort();
  double encoding = 0;
  for (auto _ : state) {
    if (changed.daily && stored->finance.daily.actuals.erase("bench-day") == 0) {
      stored->finance.daily.actuals.emplace("bench-day", DailyActuals{});
    }
    encoding += seconds_of([&] {
      if (changed.budget) benchmark::DoNotOptimize(json::to_text(stored->finance.budget));
      if (changed.daily) benchmark::DoNotOptimize(json::to_text(stored->finance.daily));
    });
    const double timed = seconds_of([&] {
      auto began =
          sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Immediate);
      if (!began) std::abort();
      must(rows::finance::write_changed(connection, "p1", *stored, changed), "write");
      must(began->commit(), "commit");
    });
    state.SetIterationTime(timed);
  }
  // Leave the row as found: the day is not in the production.
  if (stored->finance.daily.actuals.erase("bench-day") != 0) {
    must(rows::finance::write_changed(connection, "p1", *stored, changed), "restore");
  }
  state.counters["encode_us"] = encoding * 1e6 / static_cast<double>(state.iterations());
}

// The floor under a budget edit.
void BudgetDocumentWrite(benchmark::State& state) { document_write(state, {.budget = true}); }

// The floor under a daily-record edit: the daily document shares the row
// with the budget, and SQLite writes a changed row whole.
void DailyDocumentWrite(benchmark::State& state) { document_write(state, {.daily = true}); }

// The production as stored, read once per bundle for the commands below.
const ProjectSnapshot& stored_production(std::int64_t budget) {
  static std::map<std::int64_t, ProjectSnapshot> read;
  auto found = read.find(budget);
  if (found == read.end()) {
    auto snapshot = production_of(budget).bundle().project_snapshot();
    if (!snapshot) std::abort();
    found = read.emplace(budget, std::move(*snapshot)).first;
  }
  return found->second;
}

// A cast member tagged on one more scene: the edit the check follows.
void TagCastMember(benchmark::State& state) {
  cycle(state, Command{command::TagElement{
                   .scene_id = "s1",
                   .element_id = "e0",
                   .value = Tag{.span = std::nullopt, .quantity = 1, .notes = ""}}});
}

ShootDay stored_day(std::int64_t budget, std::string_view id) {
  const ShootDay* day = json::find_keyed<ShootDay>(stored_production(budget).shoot_days, id);
  if (day == nullptr) std::abort();
  return *day;
}

// The lines a new date of `day_id` re-evaluates, the day order kept: the
// cast lines of the elements coded that day and the crew lines of the
// people its latest call sheet calls.
std::size_t redated_lines(const ProjectSnapshot& project, std::string_view day_id) {
  const reports::BudgetProductionInput production(project, project.budget);
  std::set<std::string> cast;
  if (const auto column = production.column_of(day_id)) {
    for (const CastDayMarks& row : production.cast_rows()) {
      if (*column < row.coded.size() && row.coded[*column]) cast.insert(row.element_id);
    }
  }
  std::set<std::string> crew;
  if (const CallSheet* sheet = project.latest_call_sheet(day_id)) {
    for (const auto& [person_id, call] : sheet->crew_calls) crew.insert(person_id);
  }
  std::set<std::string> lines;
  production.linked_lines(cast, crew, lines);
  return lines.size();
}

// Day d1 moved to June; its number keeps its place in the order.
void ShootDayNewDate(benchmark::State& state) {
  const ProjectSnapshot& project = stored_production(state.range(0));
  state.counters["lines"] = static_cast<double>(redated_lines(project, "d1"));
  state.counters["budget_lines"] = static_cast<double>(project.budget.lines.size());
  ShootDay day = stored_day(state.range(0), "d1");
  day.date = parse_date("2025-06-02").value();
  cycle(state, Command{command::SetShootDay{.id = "d1", .value = day}});
}

void ShootDayNewCallTime(benchmark::State& state) {
  ShootDay day = stored_day(state.range(0), "d1");
  day.general_call = json::from_text<Time>(R"("06:30:00.0")").value();
  cycle(state, Command{command::SetShootDay{.id = "d1", .value = day}});
}

// Cast member e1 renamed.
void ElementRename(benchmark::State& state) {
  const Element* element =
      json::find_keyed<Element>(stored_production(state.range(0)).elements, "e1");
  if (element == nullptr) std::abort();
  Element renamed = *element;
  renamed.name += " JR";
  cycle(state, Command{command::SetElement{.id = "e1", .value = renamed}});
}

// The first element, not cast, that has tags or has none.
std::string prop(std::int64_t budget, bool tagged) {
  const ProjectSnapshot& project = stored_production(budget);
  std::set<std::string_view> has_tags;
  for (const SceneTag& tag : project.tags) has_tags.insert(tag.element_id);
  for (const auto& [id, element] : project.elements) {
    if (!is_cast(element) && has_tags.contains(id) == tagged) return id;
  }
  std::abort();
}

void UntaggedElementRemoval(benchmark::State& state) {
  cycle(state,
        Command{command::SetElement{.id = prop(state.range(0), false), .value = std::nullopt}});
}

// A prop's tags, then the prop.
void TaggedElementRemoval(benchmark::State& state) {
  const std::string id = prop(state.range(0), true);
  command::Batch removal;
  for (const SceneTag& tag : stored_production(state.range(0)).tags) {
    if (tag.element_id == id) {
      removal.commands.emplace_back(
          command::TagElement{.scene_id = tag.scene_id, .element_id = id, .value = std::nullopt});
    }
  }
  removal.commands.emplace_back(command::SetElement{.id = id, .value = std::nullopt});
  cycle(state, Command{std::move(removal)});
}

// Scene s1 with what names it: its tags, shots and strip.
void SceneRemovalWithDependants(benchmark::State& state) {
  const ProjectSnapshot& project = stored_production(state.range(0));
  command::Batch removal;
  for (const SceneTag& tag : project.tags) {
    if (tag.scene_id == "s1") {
      removal.commands.emplace_back(command::TagElement{
          .scene_id = "s1", .element_id = tag.element_id, .value = std::nullopt});
    }
  }
  for (const auto& [id, shot] : project.shots) {
    if (shot.scene_id == "s1")
      removal.commands.emplace_back(command::SetShot{.id = id, .value = std::nullopt});
  }
  removal.commands.emplace_back(command::SetStrip{.id = "st1", .value = std::nullopt});
  removal.commands.emplace_back(command::SetScene{.id = "s1", .value = std::nullopt});
  state.counters["dependants"] = static_cast<double>(removal.commands.size() - 1);
  cycle(state, Command{std::move(removal)});
}

// Day d4's exterior strips make way for the boneyard's first cover scene.
void RainSwap(benchmark::State& state) {
  const bench::ProductionSize& size = size_of(state.range(0));
  const std::string cover = fmt::format("s{}", size.scenes - size.boneyard);
  const std::vector<std::string> covers{cover};
  const auto planned = rain_swap::plan(stored_production(state.range(0)), "d4", covers);
  if (!planned) std::abort();
  // The strips it moves: those after the cover in the boneyard move up one.
  state.counters["strips"] = static_cast<double>(
      std::get<command::Batch>(static_cast<const CommandVariant&>(*planned)).commands.size());
  cycle(state, Command{command::RainSwapDay{.shoot_day_id = "d4", .cover_scene_ids = {cover}}});
}

// A crew member given one more work day of their own: their crew lines follow.
void PersonNewWorkDay(benchmark::State& state) {
  const Person* person =
      json::find_keyed<Person>(stored_production(state.range(0)).people, "person1");
  if (person == nullptr) std::abort();
  Person changed = *person;
  changed.work_days.insert(parse_date("2025-03-05").value());
  cycle(state, Command{command::SetPerson{.id = "person1", .value = changed}});
}

// A newer call sheet for day d1, calling one crew member: everyone the
// day's sheet called before is re-dated.
void NewCallSheet(benchmark::State& state) {
  CallSheet sheet{.shoot_day_id = "d1", .version = 2};
  sheet.crew_calls.emplace("person1", CallTimes{});
  cycle(state, Command{command::SetCallSheet{.id = "bench-sheet", .value = sheet}});
}

// Shot sh0 (scene s0, on day d0) captured from the set.
void FieldShotCaptured(benchmark::State& state) {
  const auto at = json::from_text<OffsetDateTime>(R"("2025-03-01 12:00:00.0 +00:00:00")").value();
  cycle(state, Command{command::ApplyFieldCapture{
                   field_edit::Shot{.shoot_day_id = "d0", .shot_id = "sh0", .captured_at = at}}});
}

// A shot made from an A/V row of scene s1, the row stored once per bundle.
void ShotFromAvRow(benchmark::State& state) {
  static std::set<std::int64_t> stored;
  if (stored.insert(state.range(0)).second) {
    must(production_of(state.range(0))
             .executor()
             .apply(Command{command::UpsertAvRow{
                        .id = "bench-row", .row = {.scene_id = "s1", .video_text = "Door opens."}}},
                    executor::HistorySource::Ui),
         "av row");
  }
  cycle(state,
        Command{command::CreateShotFromAvRow{.row_id = "bench-row", .shot_id = "bench-shot"}});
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
// Whether a raw read also keeps each TEXT value as a string of its own.
enum class TextCopies { No, Yes };

// Every row of every table the snapshot reads, stepped with each column's
// bytes touched and nothing decoded. The statements are prepared once, as
// the snapshot's own are cached.
template <TextCopies copies>
class RawRowRead {
 public:
  explicit RawRowRead(sqlite::Connection& connection) : connection_(connection) {
    static constexpr std::array tables = {
        "finance",          "shoot_days",  "projects",
        "assets",           "boards",      "scenes",
        "script_revisions", "elements",    "scene_elements",
        "strip_items",      "shots",       "takes",
        "av_rows",          "overheads",   "people",
        "locations",        "call_sheets", "alternate_stripboards"};
    for (const char* table : tables) {
      const std::string sql = fmt::format("SELECT * FROM {}", table);
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr) !=
          SQLITE_OK) {
        std::abort();
      }
      statements_.push_back(statement);
    }
  }
  ~RawRowRead() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  }
  RawRowRead(const RawRowRead&) = delete;
  RawRowRead& operator=(const RawRowRead&) = delete;

  // The seconds one read takes.
  double seconds() {
    return seconds_of([this] { read(); });
  }

 private:
  void read() {
    auto began = sqlite::Transaction::begin(connection_, sqlite::Transaction::Behaviour::Deferred);
    if (!began) std::abort();
    std::uint64_t touched = 0;
    std::vector<std::string> texts;
    if constexpr (copies == TextCopies::Yes) texts.reserve(texts_read_);
    for (sqlite3_stmt* statement : statements_) {
      const int columns = sqlite3_column_count(statement);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
          const int type = sqlite3_column_type(statement, column);
          switch (type) {
            case SQLITE_INTEGER:
              touched += static_cast<std::uint64_t>(sqlite3_column_int64(statement, column));
              break;
            case SQLITE_FLOAT:
              touched += static_cast<std::uint64_t>(sqlite3_column_double(statement, column));
              break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
              const auto* bytes =
                  static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
              const int size = sqlite3_column_bytes(statement, column);
              touched = std::accumulate(bytes, bytes + size, touched);
              if constexpr (copies == TextCopies::Yes) {
                if (type == SQLITE_TEXT) {
                  texts.emplace_back(reinterpret_cast<const char*>(bytes),
                                     static_cast<std::size_t>(size));
                }
              }
              break;
            }
            default:
              break;
          }
        }
      }
      sqlite3_reset(statement);
    }
    benchmark::DoNotOptimize(touched);
    benchmark::DoNotOptimize(texts);
    texts_read_ = texts.size();
    must(began->commit(), "commit");
  }

  sqlite::Connection& connection_;
  std::vector<sqlite3_stmt*> statements_;
  std::size_t texts_read_ = 0;
};

// The read, and beside it, untimed, its raw-row floor read right after it
// in each iteration: floor_ms and vs_floor (the read's total over the
// floor's) hold even when the host's speed shifts between rows.
void SnapshotRead(benchmark::State& state) {
  Film& production = production_of(state.range(0));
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
  RawRowRead<TextCopies::No> floor(connection);
  double reading = 0;
  double flooring = 0;
  for (auto _ : state) {
    const double read = seconds_of(read_once);
    reading += read;
    flooring += floor.seconds();
    state.SetIterationTime(read);
  }
  state.counters["floor_ms"] =
      benchmark::Counter(flooring * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["vs_floor"] = flooring > 0 ? reading / flooring : 0;
}

template <TextCopies copies>
void raw_rows(benchmark::State& state) {
  RawRowRead<copies> raw(production_of(state.range(0)).bundle().connection());
  for (auto _ : state) state.SetIterationTime(raw.seconds());
}

// The floor under SnapshotRead: the rows it reads, and no more.
void SnapshotRawRows(benchmark::State& state) { raw_rows<TextCopies::No>(state); }

// The floor under any snapshot that holds each text as a string of its own:
// the raw rows with every TEXT value copied into a fresh std::string, and
// freed again, within the timed read; the list is sized from the last read,
// so only the strings' own allocations count. Against SnapshotRawRows it shows how
// much of the read's distance above that floor is the allocation and copy
// no decoding can avoid, and so how much is left to win in decoding and
// ordering.
void SnapshotRawRowsCopied(benchmark::State& state) { raw_rows<TextCopies::Yes>(state); }

// budget 0 and 1: the feature without and with its budget; 2: the series.
void phases(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"budget", "phase"});
  for (const int budget : {0, 1, 2}) {
    for (const int phase : {0, 1, 2}) bench->Args({budget, phase});
  }
  bench->UseManualTime()->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly();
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
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({2, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly();
void documents(benchmark::internal::Benchmark* bench) {
  bench->ArgName("budget")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
  bench->ReportAggregatesOnly();
}

BENCHMARK(BudgetDocumentWrite)->Apply(documents);
BENCHMARK(DailyDocumentWrite)->Apply(documents);
// The scoped budget check's edits: the feature with its budget, and the
// series, whose edits should cost about what the feature's do; then the
// same without call sheets, the floor of what the calls add.
void scoped(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"budget", "phase"});
  for (const int budget : {1, 2, 3, 4}) {
    for (const int phase : {0, 1, 2}) bench->Args({budget, phase});
  }
  bench->UseManualTime()->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly();
}

BENCHMARK(TagCastMember)->Apply(scoped);
BENCHMARK(ShootDayNewDate)->Apply(scoped);
BENCHMARK(ShootDayNewCallTime)->Apply(scoped);
BENCHMARK(ElementRename)->Apply(scoped);
BENCHMARK(UntaggedElementRemoval)->Apply(scoped);
BENCHMARK(TaggedElementRemoval)->Apply(scoped);
BENCHMARK(SceneRemovalWithDependants)->Apply(scoped);
BENCHMARK(RainSwap)->Apply(scoped);
BENCHMARK(PersonNewWorkDay)->Apply(scoped);
BENCHMARK(NewCallSheet)->Apply(scoped);
BENCHMARK(FieldShotCaptured)->Apply(scoped);
BENCHMARK(ShotFromAvRow)->Apply(scoped);
BENCHMARK(BareInsertTransaction)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly();
BENCHMARK(BudgetCheck)->UseManualTime()->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly();
// Sessions beside sessions: several connections, each its own bundle open
// on one production, as the window beside assistants. The series, and the
// series grown to 159,000 elements.
constexpr bench::ProductionSize grown_size = [] {
  bench::ProductionSize size = bench::series_size;
  size.elements = 159'000;
  return size;
}();

// A production of `size` on disk, filled once, for sessions to open.
class SharedFilm {
 public:
  explicit SharedFilm(const bench::ProductionSize& size) {
    auto created = bundle::Bundle::create(folder(), "p1", "Shared");
    if (!created) std::abort();
    bench::fill(*created, size, bench::WithBudget::Yes);
    must(std::move(*created).close(), "close");
  }
  SharedFilm(const SharedFilm&) = delete;
  SharedFilm& operator=(const SharedFilm&) = delete;

  [[nodiscard]] std::filesystem::path folder() const { return dir_.path() / "shared.kelvo"; }
  [[nodiscard]] bundle::Bundle session() const {
    auto opened = bundle::Bundle::open(folder());
    if (!opened) std::abort();
    return std::move(*opened);
  }

 private:
  testing::TempDir dir_;
};

SharedFilm& shared_film(std::int64_t grown) {
  if (grown != 0) {
    static SharedFilm large(grown_size);
    return large;
  }
  static SharedFilm season(bench::series_size);
  return season;
}

// The interface's edit of one crew member's phone: a budget-checked SetPerson
// (the series' crew lines are linked to people).
Command phone_edit(bundle::Bundle& session, const std::string& person_id, int n) {
  auto stored = rows::production::person_rows().get(session.connection(), "p1", person_id);
  if (!stored || !*stored) std::abort();
  Person person = std::move(**stored);
  person.phone = fmt::format("555-{:04}", n % 10'000);
  return Command{command::SetPerson{.id = person_id, .value = std::move(person)}};
}

// Two sessions on one production, each of which has edited its own crew
// member once: the first person1, the second person2.
class TwoSessions {
 public:
  explicit TwoSessions(const SharedFilm& film) : first(film.session()), second(film.session()) {
    edit(first, "person1");
    edit(second, "person2");
  }

  // The session's budget-checked phone edit of `person_id`.
  void edit(bundle::Bundle& session, const char* person_id) {
    const Command command = phone_edit(session, person_id, ++edits_);
    must(session.executor().apply(command, executor::HistorySource::Mcp), "person edit");
  }

  bundle::Bundle first;
  bundle::Bundle second;

 private:
  int edits_ = 0;
};

// One session's edit of its crew member after an edit of the other session
// (after:1), or after its own (after:0): the write lock is held for about
// the edit's own work either way.
void PersonEditBesideSession(benchmark::State& state) {
  TwoSessions sessions(shared_film(state.range(0)));
  const bool after_other = state.range(1) != 0;
  for (auto _ : state) {
    sessions.edit(after_other ? sessions.first : sessions.second, "person1");
    state.SetIterationTime(seconds_of([&] { sessions.edit(sessions.second, "person2"); }));
  }
}
BENCHMARK(PersonEditBesideSession)
    ->ArgNames({"grown", "after"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The floor under PersonEditBesideSession: the statements of the second
// session's edit, its writes alone (reads:0) or every statement it runs
// (reads:1), captured once and run bare through SQLite in one transaction
// on its connection, right after the other session's edit (after:1) or
// after its own bare run (after:0). What SQLite itself pays to read again
// the pages it dropped when another connection committed.
void PersonStatementsBesideSession(benchmark::State& state) {
  TwoSessions sessions(shared_film(state.range(0)));
  const bool after_other = state.range(1) != 0;
  const auto kept = state.range(2) != 0 ? bench::Captured::Every : bench::Captured::Writes;
  auto& connection = sessions.second.connection();
  auto last_seq = connection.query_integer("SELECT coalesce(max(seq), 0) FROM undo_log");
  if (!last_seq) std::abort();
  bench::OwnWrites bare(connection,
                        bench::captured_writes(
                            connection, [&] { sessions.edit(sessions.second, "person2"); }, kept));
  static_cast<void>(bare.run_timed());
  for (auto _ : state) {
    if (after_other) {
      sessions.edit(sessions.first, "person1");
    } else {
      static_cast<void>(bare.run_timed());
    }
    state.SetIterationTime(bare.run_timed());
  }
  state.counters["statements"] = static_cast<double>(bare.size());
  must(connection.execute("DELETE FROM undo_log WHERE seq > ?1", *last_seq), "history");
}
BENCHMARK(PersonStatementsBesideSession)
    ->ArgNames({"grown", "after", "reads"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Four sessions, each editing its own crew member without pause for 30 s:
// writes done and refused as busy.
void FourNonstopWriters(benchmark::State& state) {
  SharedFilm& film = shared_film(state.range(0));
  constexpr int writers = 4;
  for (auto _ : state) {
    std::atomic<int> written = 0;
    std::atomic<int> refused = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
      threads.emplace_back([&, w] {
        bundle::Bundle session = film.session();
        const std::string person_id = fmt::format("person{}", 10 + w);
        for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
          const auto applied = session.executor().apply(phone_edit(session, person_id, n),
                                                        executor::HistorySource::Mcp);
          if (applied) {
            ++written;
          } else if (const auto* refusal = std::get_if<Refusal>(&applied.error().value);
                     refusal != nullptr && *refusal == Refusal::ProjectBusy) {
            ++refused;
          } else {
            must(applied, "nonstop write");
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    state.counters["writes"] = written.load();
    state.counters["refused"] = refused.load();
  }
}
BENCHMARK(FourNonstopWriters)
    ->ArgName("grown")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The least of the repetitions beside their median: what a busy host's
// interference cannot inflate.
void snapshots(benchmark::internal::Benchmark* bench) {
  bench->ArgName("budget")->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
  bench->ComputeStatistics("min", [](const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::ranges::min_element(values);
  });
  bench->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly();
}

BENCHMARK(SnapshotRead)->Apply(snapshots);
BENCHMARK(SnapshotRawRows)->Apply(snapshots);
BENCHMARK(SnapshotRawRowsCopied)->Apply(snapshots);

}  // namespace
}  // namespace kelvo::store
