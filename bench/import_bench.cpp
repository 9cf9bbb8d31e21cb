// The import commands through App::invoke on projects on disk: a generated
// feature screenplay (250 scenes, 60 speaking parts, about 120 pages of
// Fountain) imported into an empty project beside the bare Fountain reader
// and beside the import's build and commit on an open bundle, the preview of
// a revision of it, the same screenplay opened as a script starter sandbox,
// the import into an in-memory sandbox and into a project created on the
// clock, the sandbox's creation alone, the pagination and a mention search
// of the imported script; a 5,000-line budget table previewed and imported; contact lists
// of 2,000 and 20,000 people, the larger beside the import on an open bundle and the floor
// under both (SQLite's own insert of the same rows), and an edit made while the log the import
// filled is checkpointed. `peak_MiB` is the most heap the import holds
// at once (C++ and SQLite), beside the file (`file_MiB`). Figures only.
#include "core/commands/command.hpp"
#include "core/commands/validation/range_check.hpp"
#include "core/json/json.hpp"
#include "core/production/role_preset.hpp"
#include "desktop/import/budget.hpp"
#include "desktop/import/people.hpp"
#include "desktop/import/script.hpp"
#include "desktop/import/script_queries.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "heap_peak.hpp"
#include "parsers/contacts/contacts.hpp"
#include "parsers/script_file/parse_script_bytes.hpp"
#include "store/bundle/schema.hpp"
#include "store/rows/insert.hpp"
#include "store/rows/production.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

constexpr int scene_count = 250;
constexpr int speaking_parts = 60;
constexpr std::string_view places[] = {"FERRY OFFICE", "LANDING",     "WHEELHOUSE", "RIVER BANK",
                                       "TOWN HALL",    "MARA'S FLAT", "BRIDGE",     "BOATYARD"};

std::string part(int i) { return fmt::format("SPEAKER {}", i + 1); }

// Scene i speaks through parts i, i+1 and i+2 (mod 60), four speeches; a revision rewrites
// every tenth scene's action.
std::string fountain_text(bool revised) {
  std::string out = "Title: Low Tide\nAuthor: Kelvo\n\n";
  for (int i = 0; i < scene_count; ++i) {
    out += fmt::format("{}. {} - {} #{}#\n\n", i % 3 == 0 ? "EXT" : "INT", places[i % 8],
                       i % 2 == 0 ? "NIGHT" : "DAY", i + 1);
    out += revised && i % 10 == 0 ? "The water has reached the second step now.\n\n"
                                  : "Rain runs down the glass. The river is high and brown, and "
                                    "the town has gone quiet waiting for the last crossing.\n\n";
    for (int line = 0; line < 4; ++line) {
      out += fmt::format("{}\n", part((i + line % 3) % speaking_parts));
      if (line == 2) out += "(quietly)\n";
      out +=
          "We have an hour before the river closes the road, maybe less if the rain keeps "
          "on like this.\n\n";
    }
    out += "They look at each other. Nobody moves.\n\n";
  }
  return out;
}

Clock fixed_clock() {
  return [] {
    return OffsetDateTime{.date = *Date::from_calendar(2026, 5, 4),
                          .time = *Time::from_hms_nano(9, 30, 0, 0)};
  };
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string path_args(const fs::path& path) {
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}

std::string import_args(const fs::path& path) {
  return fmt::format(R"({{"path":{},"revision":null}})", json::to_text(path.string()));
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// The script files and one project with the script imported, for the
// queries and the preview.
struct Inputs {
  store::testing::TempDir dir;
  std::string fountain = fountain_text(false);
  fs::path script = dir.path() / "feature.fountain";
  fs::path revision = dir.path() / "feature-blue.fountain";
  fs::path imported = dir.path() / "imported.kelvo";

  Inputs() {
    testing::write(script, fountain);
    testing::write(revision, fountain_text(true));
    testing::make_bundle(imported);
    TestApp app(imported, true);
    const Reply reply = app.invoke("import_script", import_args(script));
    if (!reply.ok) {
      fmt::print(stderr, "{}\n", reply.json);
      std::abort();
    }
  }
};

const Inputs& inputs() {
  static const Inputs built;
  return built;
}

enum class EmptyProject : std::uint8_t { OnDisk, InMemory };

// A fresh empty project per iteration; only the invoke is timed.
void time_into_empty_project(benchmark::State& state, std::string_view command,
                             const std::string& args, EmptyProject project = EmptyProject::OnDisk) {
  for (auto _ : state) {
    store::testing::TempDir dir;
    std::unique_ptr<TestApp> app;
    if (project == EmptyProject::OnDisk) {
      testing::make_bundle(dir.path() / "film.kelvo");
      app = std::make_unique<TestApp>(dir.path() / "film.kelvo", true);
    } else {
      app = std::make_unique<TestApp>();
    }
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = app->invoke(command, args);
    state.SetIterationTime(seconds_since(start));
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
  }
}

// Times `run` (bundle) -> error text, empty on success, on a new project's
// open bundle; the most heap it holds at once is taken on one more bundle,
// off the clock, as counting every allocation slows the timed runs.
template <class Run>
void time_on_new_bundle(benchmark::State& state, const Run& run) {
  const auto on_new_bundle = [&run](const auto& call) {
    store::testing::TempDir dir;
    auto bundle = store::bundle::Bundle::create(dir.path() / "film.kelvo", "p1", "Low Tide");
    if (!bundle) std::abort();
    return call(*bundle);
  };
  for (auto _ : state) {
    const std::string error = on_new_bundle([&](store::bundle::Bundle& bundle) {
      const auto start = std::chrono::steady_clock::now();
      std::string failed = run(bundle);
      state.SetIterationTime(seconds_since(start));
      return failed;
    });
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.counters["peak_MiB"] = mib(on_new_bundle([&run](store::bundle::Bundle& bundle) {
    return bench::heap_peak_bytes([&] {
      if (!run(bundle).empty()) std::abort();
    });
  }));
}

void BM_ImportScript(benchmark::State& state) {
  time_into_empty_project(state, "import_script", import_args(inputs().script));
  state.counters["file_MiB"] = mib(inputs().fountain.size());
}

// The starter below makes its project on the clock and keeps it in memory;
// these two import rows do the same work as it in both respects: the import
// into an in-memory sandbox, and the import with its empty project created
// on disk on the clock (the row above leaves the creation out).
void BM_ImportScriptIntoSandbox(benchmark::State& state) {
  time_into_empty_project(state, "import_script", import_args(inputs().script),
                          EmptyProject::InMemory);
}

void BM_ImportScriptIntoNewProject(benchmark::State& state) {
  const std::string args = import_args(inputs().script);
  for (auto _ : state) {
    store::testing::TempDir dir;
    const fs::path folder = dir.path() / "film.kelvo";
    const auto start = std::chrono::steady_clock::now();
    auto bundle = store::bundle::Bundle::create(folder, "p1", "Low Tide");
    if (!bundle) std::abort();
    auto session = Session::create(std::move(*bundle), fs::canonical(folder), false);
    const double created = seconds_since(start);
    TestApp app(std::move(session));
    const auto imported = std::chrono::steady_clock::now();
    const Reply reply = app.invoke("import_script", args);
    state.SetIterationTime(created + seconds_since(imported));
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
  }
}

// The empty in-memory project the starter makes, alone.
void BM_CreateSandboxBundle(benchmark::State& state) {
  for (auto _ : state) {
    auto bundle = store::bundle::Bundle::create_in_memory("p1", "Low Tide");
    if (!bundle) std::abort();
    benchmark::DoNotOptimize(bundle);
  }
}

// The same schema built by replaying every migration script, which each new
// sandbox did before it copied one built once per process.
void BM_SchemaByMigrationScripts(benchmark::State& state) {
  for (auto _ : state) {
    auto connection =
        store::sqlite::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!connection || !store::bundle::initialize(*connection, "p1", "Low Tide")) std::abort();
    benchmark::DoNotOptimize(connection);
  }
}

// The check the session makes of the starter's sandbox before installing
// it, which no import makes: the whole snapshot of the imported script read
// and its numbers checked for the interface.
void BM_SnapshotCheckOfImported(benchmark::State& state) {
  auto bundle = store::bundle::Bundle::open(inputs().imported);
  if (!bundle) std::abort();
  for (auto _ : state) {
    auto snapshot = bundle->project_snapshot();
    if (!snapshot || wire::check_snapshot(*snapshot)) std::abort();
    benchmark::DoNotOptimize(snapshot);
  }
}

// The same screenplay as a script starter opened as a new in-memory
// sandbox over a fresh application; only the invoke is timed.
void BM_OpenScriptStarter(benchmark::State& state) {
  const std::string starter = fmt::format(R"({{"version":1,"format":"Fountain","source":{}}})",
                                          json::to_text(inputs().fountain));
  const std::string args = fmt::format(
      R"({{"title":"Low Tide","contents":{},"confirmation":null}})", json::to_text(starter));
  for (auto _ : state) {
    TestApp app;
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = app.invoke("open_script_starter", args);
    state.SetIterationTime(seconds_since(start));
    if (reply.json != R"({"state":"opened"})") state.SkipWithError(reply.json.c_str());
  }
  state.counters["file_MiB"] = mib(starter.size());
}

// The same import on an open bundle: the read, the build of the batch and
// its commit, without the intake and the dispatcher.
void BM_ImportScriptBytes(benchmark::State& state) {
  const std::string& bytes = inputs().fountain;
  time_on_new_bundle(state, [&](store::bundle::Bundle& bundle) {
    auto events = script_bytes(bundle, ScriptFormat::Fountain, bytes, std::nullopt, fixed_clock());
    return events ? std::string() : std::move(events.error());
  });
  state.counters["file_MiB"] = mib(bytes.size());
}

void BM_ReadFountainBare(benchmark::State& state) {
  const std::string& bytes = inputs().fountain;
  std::size_t scenes = 0;
  for (auto _ : state) {
    auto script = parsers::parse_script_bytes(ScriptFormat::Fountain, bytes);
    if (!script) std::abort();
    scenes = script->scenes.size();
    benchmark::DoNotOptimize(script);
  }
  state.counters["scenes"] = static_cast<double>(scenes);
  // The floor of the import's peak: the parsed script alone.
  state.counters["peak_MiB"] = mib(bench::heap_peak_bytes([&bytes] {
    auto script = parsers::parse_script_bytes(ScriptFormat::Fountain, bytes);
    benchmark::DoNotOptimize(script);
  }));
}

void invoke_on_imported(benchmark::State& state, std::string_view command,
                        const std::string& args) {
  TestApp app(inputs().imported, true);
  for (auto _ : state) {
    const Reply reply = app.invoke(command, args);
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
    benchmark::DoNotOptimize(reply);
  }
}

void BM_PreviewScriptRevision(benchmark::State& state) {
  invoke_on_imported(state, "preview_script_revision", path_args(inputs().revision));
}

void BM_ScriptPagination(benchmark::State& state) {
  {
    TestApp app(inputs().imported, true);
    auto pagination = json::from_text<ScriptPagination>(app.invoke("get_script_pagination").json);
    if (!pagination || !pagination->last_page) std::abort();
    state.counters["pages"] = pagination->last_page->number;
  }
  invoke_on_imported(state, "get_script_pagination", "{}");
}

// A word of one place's headings, with no element of that name.
void BM_FindNameMentions(benchmark::State& state) {
  invoke_on_imported(state, "find_name_mentions", R"({"name":"Bridge"})");
}

// The first speaking part, in 13 of the 250 scenes.
void BM_FindElementMentions(benchmark::State& state) {
  std::string id;
  {
    TestApp app(inputs().imported, true);
    auto snapshot = json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
    if (!snapshot) std::abort();
    for (const auto& [element_id, element] : snapshot->elements)
      if (element.name == part(0)) id = element_id;
  }
  invoke_on_imported(state, "find_element_mentions", fmt::format(R"({{"elementId":"{}"}})", id));
}

// 5,000 lines over 50 accounts, a fringe on every third line.
struct BudgetTable {
  store::testing::TempDir dir;
  fs::path csv = dir.path() / "budget.csv";
  std::string rows_args;
  std::size_t bytes = 0;

  BudgetTable() {
    std::string text = "Acct,Description,Qty,Units,X,Rate,Fringe %,Total\n";
    for (int i = 0; i < 5'000; ++i) {
      text +=
          fmt::format("{},Line {} of account {},{},Days,1,{}.{:02},{},\n", 1000 + (i % 50) * 100, i,
                      i % 50, 1 + i % 9, 100 + i % 700, i % 100, i % 3 == 0 ? "18.5%" : "");
    }
    bytes = text.size();
    testing::write(csv, text);
    store::testing::TempDir scratch;
    testing::make_bundle(scratch.path() / "film.kelvo");
    TestApp app(scratch.path() / "film.kelvo", true);
    const Reply reply = app.invoke("preview_budget_import", path_args(csv));
    auto preview = json::from_text<BudgetImportPreview>(reply.json);
    if (!preview || preview->rows.size() != 5'000 || !preview->errors.empty()) std::abort();
    rows_args = fmt::format(R"({{"rows":{}}})", json::to_text(preview->rows));
  }
};

const BudgetTable& budget_table() {
  static const BudgetTable built;
  return built;
}

void BM_PreviewBudgetImport(benchmark::State& state) {
  invoke_on_imported(state, "preview_budget_import", path_args(budget_table().csv));
  state.counters["file_MiB"] = mib(budget_table().bytes);
}

void BM_ImportBudgetRows(benchmark::State& state) {
  time_into_empty_project(state, "import_budget_rows", budget_table().rows_args);
}

// A contact list of `count` people, as a spreadsheet exports it.
struct PeopleFile {
  store::testing::TempDir dir;
  fs::path csv = dir.path() / "crew.csv";
  std::string text = "First Name,Last Name,Dept,Role,Phone,Email\n";

  explicit PeopleFile(int count) {
    for (int i = 0; i < count; ++i) {
      text += fmt::format("Person{},Crew{},Dept {},Role {},+1 555 01{:04},p{}@example.com\n", i, i,
                          i % 20, i % 40, i % 10'000, i);
    }
    testing::write(csv, text);
  }
};

const PeopleFile& people_file(std::int64_t count) {
  static const PeopleFile thousands(2'000);
  static const PeopleFile tens_of_thousands(20'000);
  return count == 2'000 ? thousands : tens_of_thousands;
}

void BM_ImportPeopleCsv(benchmark::State& state) {
  const PeopleFile& file = people_file(state.range(0));
  time_into_empty_project(state, "import_people_csv", path_args(file.csv));
  store::testing::TempDir dir;
  testing::make_bundle(dir.path() / "film.kelvo");
  TestApp app(dir.path() / "film.kelvo", true);
  state.counters["peak_MiB"] = mib(bench::heap_peak_bytes([&] {
    if (!app.invoke("import_people_csv", path_args(file.csv)).ok) std::abort();
  }));
  state.counters["file_MiB"] = mib(file.text.size());
}

// The same import on an open bundle: the read, the batch and its commit,
// without the file's intake and the events' publication.
void BM_ImportPeopleBytes(benchmark::State& state) {
  const PeopleFile& file = people_file(state.range(0));
  time_on_new_bundle(state, [&](store::bundle::Bundle& bundle) {
    auto imported = import_people(bundle, file.text);
    return imported ? std::string() : std::move(imported.error());
  });
}

// The floor under the rows above: what SQLite itself does to store the same
// people and the undo record an import must keep. The file is read, then
// the import's own statements run bare in one transaction of a fresh
// project: the people's insert (each person's column values bound to one
// statement reused over the rows), the project's touch, the redo tail's
// delete and the history row holding the batch's text and its inverse's.
// It commits as every edit does (the checkpoint of the log it fills runs
// after the commit, off the clock). Values and texts are made before the
// clock: no reading of the CSV, no JSON.
//
// With `format_bytes`, the floor also makes on the clock the bytes the two
// formats fix, which no import can skip, where the import makes them: the
// CSV read into people before the rows, the batch's JSON on a thread of its
// own beside them, and its inverse's after them.
void time_people_floor(benchmark::State& state, bool format_bytes) {
  const PeopleFile& file = people_file(state.range(0));
  auto contacts = parsers::contacts::parse(file.text);
  if (!contacts) std::abort();
  using store::rows::production::person_table;
  std::vector<std::pair<std::string, std::vector<store::rows::ColumnValue>>> rows;
  command::Batch batch;
  command::Batch inverse;
  for (Person& person : contacts->people) {
    const std::string id = new_id();
    batch.commands.push_back(Command{command::SetPerson{.id = id, .value = person}});
    inverse.commands.push_back(Command{command::SetPerson{.id = id, .value = std::nullopt}});
    person.role_preset = for_contact(person.dept, person.role);
    rows.emplace_back(id, store::rows::column_values(person_table.columns, person));
  }
  std::ranges::reverse(inverse.commands);  // undone last first
  const Command batch_command{std::move(batch)};
  const Command inverse_command{std::move(inverse)};
  const std::string batch_text = json::to_text(batch_command);
  const std::string inverse_text = json::to_text(inverse_command);
  const store::rows::BoundInsert insert(person_table);
  const auto bind_text = [](sqlite3_stmt* statement, int at, std::string_view text) {
    sqlite3_bind_text64(statement, at, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  };
  const auto prepare = [](sqlite3* db, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
      std::abort();
    }
    return statement;
  };
  const auto run_once = [](sqlite3_stmt* statement, int result) {
    if (sqlite3_step(statement) != result) std::abort();
    sqlite3_finalize(statement);
  };
  time_on_new_bundle(state, [&](store::bundle::Bundle& bundle) {
    std::string bytes(file.text.size(), '\0');
    std::ifstream(file.csv, std::ios::binary).read(bytes.data(), std::ssize(bytes));
    benchmark::DoNotOptimize(bytes);
    std::optional<parsers::contacts::Contacts> contacts_read;  // held through the commit
    std::future<std::string> batch_json;
    if (format_bytes) {
      auto parsed = parsers::contacts::parse(bytes);
      if (!parsed) std::abort();
      contacts_read = std::move(*parsed);
      batch_json =
          std::async(std::launch::async, [&batch_command] { return json::to_text(batch_command); });
    }
    sqlite3* db = bundle.connection().handle();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    sqlite3_stmt* statement = prepare(db, insert.sql());
    for (const auto& [id, columns] : rows) {
      bind_text(statement, 1, "p1");
      bind_text(statement, 2, id);
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& value = columns[i];
        const int at = store::rows::first_column_parameter + static_cast<int>(i);
        using Kind = store::rows::ColumnValue::Kind;
        if (value.kind == Kind::Integer) {
          sqlite3_bind_int64(statement, at, value.integer);
        } else if (value.kind == Kind::Real) {
          sqlite3_bind_double(statement, at, value.real);
        } else if (value.kind == Kind::Text) {
          bind_text(statement, at, value.text_view());
        } else {
          sqlite3_bind_null(statement, at);
        }
      }
      if (sqlite3_step(statement) != SQLITE_DONE || sqlite3_changes(db) != 1) std::abort();
      sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    run_once(prepare(db, "UPDATE projects SET updated_at = CURRENT_TIMESTAMP WHERE id = 'p1'"),
             SQLITE_DONE);
    run_once(prepare(db, "DELETE FROM undo_log WHERE project_id = 'p1' AND undone = 1"),
             SQLITE_DONE);
    statement = prepare(db,
                        "INSERT INTO undo_log(project_id,command_json,inverse_json,source,undone) "
                        "VALUES('p1',?1,?2,'ui',0) RETURNING seq");
    std::string batch_made;
    std::string inverse_made;
    if (format_bytes) {
      batch_made = batch_json.get();
      inverse_made = json::to_text(inverse_command);
    }
    bind_text(statement, 1, format_bytes ? batch_made : batch_text);
    bind_text(statement, 2, format_bytes ? inverse_made : inverse_text);
    run_once(statement, SQLITE_ROW);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    return std::string();
  });
}

void BM_FloorPeopleRows(benchmark::State& state) { time_people_floor(state, false); }
void BM_FloorPeopleBytes(benchmark::State& state) { time_people_floor(state, true); }

// One new person sent right after the 20,000-person import answered, while
// the log that import filled is being checkpointed, beside the same edit on
// a quiet log (`quiet_ms`: after a save) in the same iterations.
void BM_EditDuringCheckpoint(benchmark::State& state) {
  const PeopleFile& file = people_file(20'000);
  const auto hire = [](int n) {
    const Command command{command::SetPerson{
        .id = fmt::format("late{}", n),
        .value = Person{.name = "Late Hire", .dept = "Camera", .role = "Loader"}}};
    return fmt::format(R"({{"command":{},"source":"Ui"}})", json::to_text(command));
  };
  const auto timed = [](TestApp& app, const std::string& args) {
    const auto start = std::chrono::steady_clock::now();
    if (!app.invoke("apply_command", args).ok) std::abort();
    return seconds_since(start);
  };
  double quiet = 0;
  for (auto _ : state) {
    store::testing::TempDir dir;
    testing::make_bundle(dir.path() / "film.kelvo");
    TestApp app(dir.path() / "film.kelvo", true);
    if (!app.invoke("import_people_csv", path_args(file.csv)).ok) std::abort();
    state.SetIterationTime(timed(app, hire(1)));
    if (!app.invoke("save_bundle").ok) std::abort();
    quiet += timed(app, hire(2));
  }
  state.counters["quiet_ms"] = quiet * 1e3 / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ReadFountainBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportScriptBytes)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ImportScript)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ImportScriptIntoSandbox)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ImportScriptIntoNewProject)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenScriptStarter)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SnapshotCheckOfImported)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateSandboxBundle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaByMigrationScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewScriptRevision)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScriptPagination)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindElementMentions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindNameMentions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewBudgetImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportBudgetRows)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ImportPeopleCsv)
    ->Arg(2'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_ImportPeopleBytes)->Arg(20'000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FloorPeopleRows)->Arg(20'000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FloorPeopleBytes)->Arg(20'000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EditDuringCheckpoint)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace kelvo::desktop::imports
