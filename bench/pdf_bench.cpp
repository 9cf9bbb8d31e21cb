// Printed documents on a feature-sized schedule: 250 scenes on 40 shoot
// days, 30 cast members. Side by side in one run:
//   - Stripboard40Days: the whole stripboard from the snapshot, rows built,
//     compiled and read back (target: at most 1 s);
//   - EngineCompile: the report engine compiling that stripboard's view,
//     and a one-page document;
//   - BareTypstCompile: the same templates and inputs compiled by the
//     command line run directly on a folder prepared once;
// the engine's overhead is EngineCompile minus BareTypstCompile (target: at
// most 15 ms): the private folder, the files written into it, the limits
// and the read-back.
// Call sheets with their scenes and cast, 40 crew in eight departments and
// two locations likewise: CallSheetRender, the whole render from the
// snapshot, beside BareTypstCompile of the same template and input (target:
// at most 1.5 times the bare compile). The last day fits two pages with
// the crew calls on page 2 (three scenes): one compile. The first day's advance schedule
// makes three pages even so, and the standard layout then compiles again
// without the break: two compiles, so about twice the bare compile.
// The export command on the same call sheet, from a bundle on disk:
// ExportPdfCallSheet (App::invoke of export_pdf: session lock, path checks,
// snapshot read, hospital check, render, a new file synced into place)
// beside CallSheetDocumentAlone, the render of the snapshot that bundle
// reads back (target: the command adds at most 10 ms).
// Long tables: LargeTable, a call sheet whose cast has 5,000 rows, through
// the engine and as a bare compile of the same "input.json" (target: at
// most 3 s, the child at most 500 MB: the child_peak_MB counter of the bare
// compile). SampleCallSheets: the 13 call sheets of the sample production,
// one after another, as their renders compile them (the standard layout
// compiles a sheet twice when the break before the crew makes it three
// pages), beside the bare compiles of the same inputs (target: at most
// 1.5 s in all), and SampleCallSheetsSideBySide, the 13 rendered at once as
// the blocking-work pool would.
// Script documents on the feature with a screenplay of about 120 pages and
// 2,000 tags: ScriptDocument/FullScriptFeature beside BareTypstCompile/FullScript (targets:
// at most 3 s, at most 1.2 times the bare compile, the child at most
// 300 MB); ScriptDocument/DepartmentBreakdownFeature (at most 1.5 s); DailySidesTenScenes,
// a ten-scene day's sides with the whole script paginated and the panels
// imposed (at most 500 ms), and SidesImposition, the imposition alone (at
// most 20 ms).
// The budget: BudgetDocument5000Lines, 5,000 lines in 50 accounts from the
// snapshot to the PDF, beside BareTypstCompile of the same "input.json"
// (target: at most 3 s, the child at most 500 MB).
// BareMinimalTable: the engine's own floor under both long tables, the same
// rows of the same "input.json" as plain grids with no print library.
// A series (bench::series_size: 2,500 scenes on 400 days, 1,500 cast,
// 15,000 budget lines): SeriesDocument/Stripboard, .../Budget, .../Dood and
// .../DepartmentBreakdown, each compiled in parts side by side and joined; the first two beside
// BareTypstCompile/SeriesStripboardParts and .../SeriesBudgetParts, the
// same parts' inputs compiled one after another (target: at most 1.2 times
// that sum; every part's child under 1 GB).
// Names in other scripts: the sample production as shipped (Latin) and with
// every person, cast member and actor given a Japanese name, its first
// day's call sheet (NamesCallSheet) and its production bible (NamesBible),
// each with its size in KB (target: the Japanese document within 100 KB of
// its Latin twin, and no slower).
#include "core/time/date_time.hpp"
#include "desktop/finance/bible/render.hpp"
#include "desktop/testing/test_app.hpp"
#include "pdf/dood/dood.hpp"
#include "pdf/embedded.hpp"
#include "pdf/engine/parts.hpp"
#include "pdf/project/finance/budget_document.hpp"
#include "pdf/project/finance/budget_parts.hpp"
#include "pdf/project/project.hpp"
#include "pdf/project/script/full_script.hpp"
#include "pdf/project/script/printed_script.hpp"
#include "pdf/project/sides/daily_sides.hpp"
#include "pdf/project/sides/imposition.hpp"
#include "pdf/reports/call_sheet.hpp"
#include "pdf/reports/stripboard.hpp"
#include "production_generator.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace kelvo;

constexpr int scene_count = 250;
constexpr int day_count = 40;
constexpr int cast_count = 30;

ProjectSnapshot feature_schedule() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Benchmark Feature";
  for (int c = 0; c < cast_count; ++c) {
    snapshot.elements.emplace_back("cast-" + std::to_string(c),
                                   Element{.category = "Cast",
                                           .name = "ROLE " + std::to_string(c),
                                           .cast_num = static_cast<std::uint32_t>(c + 1)});
  }
  for (int d = 0; d < day_count; ++d) {
    snapshot.shoot_days.emplace_back("day-" + std::to_string(d),
                                     ShootDay{.day_num = static_cast<std::uint32_t>(d + 1),
                                              .date = *Date::from_ordinal(2025, 60 + d)});
  }
  for (int s = 0; s < scene_count; ++s) {
    const std::string id = "scene-" + std::to_string(s);
    Scene scene;
    scene.sort_key = static_cast<std::uint32_t>(s);
    scene.script.number = std::to_string(s + 1);
    scene.script.location = "SET " + std::to_string(s % 40);
    scene.script.int_ext = s % 2 == 0 ? InteriorExterior::Interior : InteriorExterior::Exterior;
    scene.script.time_of_day = s % 3 == 0 ? TimeOfDay::Night : TimeOfDay::Day;
    scene.script.length = {.eighths = static_cast<std::uint32_t>(3 + s % 9)};
    scene.synopsis = "A scene of the benchmark feature with a synopsis of ordinary length";
    snapshot.scenes.emplace_back(id, std::move(scene));
    for (int c = 0; c < 3; ++c) {
      snapshot.tags.push_back(
          {.scene_id = id, .element_id = "cast-" + std::to_string((s + c * 7) % cast_count)});
    }
    snapshot.strips.emplace_back("strip-" + std::to_string(s),
                                 StripItem{.day_id = "day-" + std::to_string(s % day_count),
                                           .position = static_cast<std::uint32_t>(s),
                                           .kind = strip_kind::Scene{id}});
    snapshot.scene_estimates.emplace(id, 30 + s % 60);
  }
  return snapshot;
}

constexpr int crew_count = 40;
constexpr int department_count = 8;

constexpr std::string_view first_day = "day-0";
constexpr std::string_view last_day = "day-39";

// The feature with a directory, two locations and call sheets for the first
// and the last day, calling every crew member.
ProjectSnapshot feature_call_sheet() {
  ProjectSnapshot snapshot = feature_schedule();
  snapshot.project.prodco = "Benchmark Pictures";
  snapshot.locations = {
      {"loc-a",
       {.name = "Harbour Pier",
        .address = "4 Quay Road",
        .parking_notes = "Lot B",
        .basecamp = "Car park",
        .hospital_name = "St Mary",
        .hospital_address = "1 Hill Street",
        .hospital_phone = "555-0100",
        .hospital_hours = "24 hours",
        .hospital_drive_minutes = 12}},
      {"loc-b", {.name = "Old Mill", .address = "9 Mill Lane", .hospital_name = "County General"}},
  };
  for (const int day : {0, 39}) {
    snapshot.shoot_days[day].second.location_id = "loc-a";
    snapshot.scenes[day].second.location_id = "loc-b";
  }
  // A short last day: three scenes, the rest back in the boneyard.
  int kept = 0;
  for (auto& [id, strip] : snapshot.strips) {
    if (strip.day_id == last_day && ++kept > 3) strip.day_id.reset();
  }
  Person director;
  director.name = "Ada Reyes";
  director.role = "Director";
  director.phone = "555-0101";
  snapshot.people.emplace_back("person-director", director);
  CallSheet sheet;
  for (int p = 0; p < crew_count; ++p) {
    Person crew;
    crew.name = "Crew Member " + std::to_string(p);
    crew.dept = "Department " + std::to_string(p % department_count);
    crew.role = "Technician";
    const std::string id = "person-" + std::to_string(p);
    snapshot.people.emplace_back(id, crew);
    sheet.crew_calls.emplace(
        id,
        CallTimes{.call = Time::from_hms_nano(6, static_cast<std::uint32_t>(p % 60), 0, 0).value(),
                  .wrap = {}});
  }
  for (const std::string_view day : {first_day, last_day}) {
    sheet.shoot_day_id = day;
    sheet.version = 1;
    snapshot.call_sheets.emplace_back("sheet-" + std::string(day), sheet);
  }
  return snapshot;
}

void must(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark setup failed: %s\n", what);
    std::abort();
  }
}

void Stripboard40Days(benchmark::State& state) {
  const ProjectSnapshot snapshot = feature_schedule();
  for (auto _ : state) {
    auto pdf = pdf::Project::make(snapshot).render(pdf::request::Stripboard{}, {});
    must(pdf.has_value(), "stripboard");
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(Stripboard40Days)->Unit(benchmark::kMillisecond);

void CallSheetRender(benchmark::State& state, std::string_view day) {
  const ProjectSnapshot snapshot = feature_call_sheet();
  for (auto _ : state) {
    auto pdf = pdf::Project::make(snapshot).render(
        pdf::request::CallSheet{.shoot_day_id = std::string(day),
                                .layout = pdf::CallSheetLayout::Standard},
        {});
    must(pdf.has_value(), "call sheet");
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK_CAPTURE(CallSheetRender, LastDay, last_day)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CallSheetRender, FirstDayCompiledTwice, first_day)->Unit(benchmark::kMillisecond);

// The stripboard's "input.json", as the engine writes it.
std::string stripboard_input() {
  const ProjectSnapshot snapshot = feature_schedule();
  const pdf::Project project = pdf::Project::make(snapshot);
  pdf::reports::Stripboard board{.production = snapshot.project.title,
                                 .total_days = day_count,
                                 .days = {},
                                 .revision = project.revision(),
                                 .dood = {}};
  for (int d = 0; d < day_count; ++d)
    board.days.push_back(project.schedule(static_cast<std::size_t>(d)));
  const auto view = pdf::reports::stripboard_view(board);
  must(view.has_value(), "stripboard view");
  return pdf::envelope_text(*view, {});
}

// A one-page day out of days without days: the typesetter's work is small,
// so the engine's own cost stands out of the machine's noise.
std::string empty_dood_input() {
  const pdf::dood::DoodReport report{.production = "Benchmark Feature",
                                     .days = {},
                                     .rows = {},
                                     .revision = {.label = {}, .color = "#ECE9E1"}};
  return pdf::envelope_text(report, {});
}

// A call sheet's "input.json" as the render writes it, with or without
// the break before the crew calls.
std::string call_sheet_input(const pdf::reports::CallSheet& sheet, pdf::CallSheetLayout layout,
                             bool force_break) {
  pdf::reports::CallSheetView view{
      .sheet = std::cref(sheet),
      .layout = layout,
      .force_break = force_break,
      .day_pages = *pdf::reports::display_pages(pdf::reports::scene_eighths(sheet.day)),
      .advance_pages = {}};
  if (sheet.advance)
    view.advance_pages = *pdf::reports::display_pages(pdf::reports::scene_eighths(*sheet.advance));
  return pdf::envelope_text(view, {});
}

// The feature's call sheet of `day` for its first compile (with the
// forced break).
std::string call_sheet_input(std::string_view day) {
  const ProjectSnapshot snapshot = feature_call_sheet();
  const auto sheet = pdf::Project::make(snapshot).call_sheet_input_for_day(day);
  must(sheet.has_value(), "call-sheet input");
  return call_sheet_input(*sheet, pdf::CallSheetLayout::Standard, true);
}

// The inputs a document's render compiles, in order.
struct Document {
  pdf::TemplateKind kind;
  std::vector<std::string> inputs;
};

Document stripboard_document() { return {"stripboard.typ", {stripboard_input()}}; }
Document empty_dood_document() { return {"dood.typ", {empty_dood_input()}}; }
Document last_day_call_sheet_document() { return {"call_sheet.typ", {call_sheet_input(last_day)}}; }
Document first_day_call_sheet_document() {
  return {"call_sheet.typ", {call_sheet_input(first_day)}};
}

constexpr int large_table_rows = 5000;

// A day whose cast table runs to 5,000 rows, in the compact layout (one
// compile).
Document large_table_document() {
  pdf::reports::CallSheet sheet{.production = "Benchmark Feature",
                                .total_days = 1,
                                .day = {.day = 1, .date = "Monday, March 3, 2025"},
                                .revision = {.label = {}, .color = "#ECE9E1"}};
  for (int i = 1; i <= large_table_rows; ++i) {
    sheet.cast.push_back({.id = std::to_string(i),
                          .character = fmt::format("ROLE {}", i),
                          .actor = fmt::format("Actor Number {}", i),
                          .status = "W",
                          .pickup = "6:00 AM",
                          .makeup = "6:30 AM",
                          .on_set = "7:00 AM"});
  }
  return {"call_sheet.typ", {call_sheet_input(sheet, pdf::CallSheetLayout::Compact, false)}};
}

constexpr int budget_accounts = 50;
constexpr int budget_lines_per_account = 100;

// A budget of 5,000 lines in 50 accounts, every tenth line with a dated
// shoot and prep quantity.
ProjectSnapshot large_budget() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Benchmark Feature";
  for (int a = 0; a < budget_accounts; ++a) {
    snapshot.budget.accounts.emplace(
        fmt::format("acc-{:02}", a),
        BudgetAccount{.code = fmt::format("{}00", 10 + a), .name = fmt::format("Account {}", a)});
    for (int l = 0; l < budget_lines_per_account; ++l) {
      BudgetLine line{.account_id = fmt::format("acc-{:02}", a),
                      .description = fmt::format("Line {} of account {}, a crew or kit line", l, a),
                      .quantity_hundredths = 100 + static_cast<std::uint32_t>(l),
                      .rate_cents = 12345 + l};
      if (l % 10 == 0) {
        line.day_breakdown = {{.date = *Date::from_ordinal(2025, 60 + l % 30),
                               .kind = BudgetDayKind::Shoot,
                               .quantity_hundredths = 100},
                              {.date = *Date::from_ordinal(2025, 50 + l % 10),
                               .kind = BudgetDayKind::Prep,
                               .quantity_hundredths = 50}};
      }
      snapshot.budget.lines.emplace(fmt::format("line-{:02}-{:03}", a, l), std::move(line));
    }
  }
  return snapshot;
}

const ProjectSnapshot& large_budget_snapshot() {
  static const ProjectSnapshot snapshot = large_budget();
  return snapshot;
}

Document large_budget_document() {
  const ProjectSnapshot& snapshot = large_budget_snapshot();
  const auto view = pdf::budget::budget_view(snapshot, pdf::Project::make(snapshot).revision());
  must(view.has_value(), "budget view");
  return {"budget.typ", {pdf::envelope_text(*view, {})}};
}

std::size_t page_count(const pdf::Bytes& pdf) {
  QPDF reader;
  reader.setSuppressWarnings(true);
  reader.processMemoryFile("sheet.pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
  return reader.getAllPages().size();
}

const ProjectSnapshot& sample_snapshot() {
  static const ProjectSnapshot snapshot = [] {
    auto bundle = store::sample::sample_in_memory();
    must(bundle.has_value(), "sample");
    auto read = bundle->project_snapshot();
    must(read.has_value(), "sample snapshot");
    return *std::move(read);
  }();
  return snapshot;
}

// Every call sheet of the sample in the standard layout, each input as its
// render compiles it: with the forced break, then without when that made
// three pages or more.
Document sample_call_sheets_document() {
  const ProjectSnapshot& snapshot = sample_snapshot();
  const pdf::Project project = pdf::Project::make(snapshot);
  Document out{"call_sheet.typ", {}};
  for (const auto& [id, day] : snapshot.shoot_days) {
    const auto sheet = project.call_sheet_input_for_day(id);
    must(sheet.has_value(), "sample call-sheet input");
    const bool wants_break =
        pdf::reports::wants_forced_break(*sheet, pdf::CallSheetLayout::Standard);
    out.inputs.push_back(call_sheet_input(*sheet, pdf::CallSheetLayout::Standard, wants_break));
    if (!wants_break) continue;
    const auto first = pdf::compile_text(out.kind, out.inputs.back(), {}, {});
    must(first.has_value(), "sample call sheet");
    if (page_count(*first) >= pdf::reports::pages_without_forced_break)
      out.inputs.push_back(call_sheet_input(*sheet, pdf::CallSheetLayout::Standard, false));
  }
  return out;
}

void EngineCompile(benchmark::State& state, Document (*make)()) {
  const Document document = make();
  for (auto _ : state) {
    for (const std::string& input : document.inputs) {
      auto pdf = pdf::compile_text(document.kind, input, {}, {});
      must(pdf.has_value(), "engine compile");
      benchmark::DoNotOptimize(pdf);
    }
  }
}
BENCHMARK_CAPTURE(EngineCompile, Stripboard, stripboard_document)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineCompile, EmptyDood, empty_dood_document)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineCompile, LastDayCallSheet, last_day_call_sheet_document)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineCompile, LargeTable, large_table_document)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each input in a folder of its own, prepared once, compiled from `main`
// (one of the templates, or `extra` written beside them under that name);
// the child's peak resident memory is the child_peak_MB counter.
void bare_compiles(benchmark::State& state, const Document& document, std::string_view main,
                   std::string_view extra = {}) {
  const store::testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "fonts");
  for (const auto& file : embedded::document_fonts())
    write_file(dir.path() / "fonts" / file.name, file.bytes);
  write_file(dir.path() / "fonts.conf", "<fontconfig></fontconfig>\n");
  const std::string program = pdf::typst_program().string();
  const std::string fonts = (dir.path() / "fonts").string();
  std::vector<std::vector<std::string>> runs;
  for (std::size_t i = 0; i < document.inputs.size(); ++i) {
    const auto root = dir.path() / fmt::format("input-{}", i);
    std::filesystem::create_directory(root);
    for (const auto& file : embedded::document_templates())
      write_file(root / file.name, file.bytes);
    if (!extra.empty()) write_file(root / main, extra);
    write_file(root / "input.json", document.inputs[i]);
    runs.push_back({program, "compile", "--root", root.string(), "--font-path", fonts,
                    (root / main).string(), (root / "out.pdf").string()});
  }
  std::string font_config = "FONTCONFIG_FILE=" + (dir.path() / "fonts.conf").string();
  std::vector<char*> envp{font_config.data(), nullptr};
  long peak_kb = 0;
  for (auto _ : state) {
    for (auto& args : runs) {
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      must(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0,
           "spawn");
      int status = 0;
      rusage usage{};
      ::wait4(pid, &status, 0, &usage);
      must(WIFEXITED(status) && WEXITSTATUS(status) == 0, "bare compile");
      peak_kb = std::max(peak_kb, usage.ru_maxrss);
    }
  }
  state.counters["child_peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
  state.counters["compiles"] = static_cast<double>(runs.size());
}

void BareTypstCompile(benchmark::State& state, Document (*make)()) {
  const Document document = make();
  bare_compiles(state, document, document.kind.file());
}
BENCHMARK_CAPTURE(BareTypstCompile, Stripboard, stripboard_document)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareTypstCompile, EmptyDood, empty_dood_document)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareTypstCompile, LastDayCallSheet, last_day_call_sheet_document)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareTypstCompile, FirstDayCallSheet, first_day_call_sheet_document)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareTypstCompile, LargeTable, large_table_document)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BareTypstCompile, SampleCallSheets, sample_call_sheets_document)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareTypstCompile, Budget5000Lines, large_budget_document)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The floor under the long tables: the same rows from the same input.json
// on the same pages and type, as one plain grid each, with none of the
// print library (no row rules or kept rows, no running headers, no page
// header or footer).
constexpr std::string_view minimal_page =
    R"(#set page(paper: "us-letter", margin: (x: 0.5in, top: 0.85in, bottom: 0.71in))
#set text(font: "Hanken Grotesk", fallback: false, size: 8.25pt, top-edge: "ascender", bottom-edge: "descender")
#set par(leading: 2pt)
#let d = json("input.json").data
#let cell(body) = pad(x: 6pt, y: 5pt, body)
)";

const std::string minimal_large_table = std::string(minimal_page) + R"(
#grid(columns: (30pt, 96pt, 114pt, 48pt, 84pt, 84pt, 84pt), ..d.sheet.cast.map(c => (c.id, c.character,
  c.actor, c.status, c.pickup, c.makeup, c.on_set)).flatten().map(cell))
)";

const std::string minimal_budget = std::string(minimal_page) + R"(
#grid(columns: (1.8fr, 1fr, 1fr, 1fr, 1fr, 1fr), ..d.accounts.map(a => (a.code + " " + a.name,
  ..a.amounts)).flatten().map(cell))
#pagebreak()
#for a in d.accounts {
  [#a.code #a.name]
  grid(columns: (1.8fr, .55fr, .8fr, 1fr, 1fr, 1fr, 1fr, 1fr), ..a.lines.map(l => (
    if l.split == none { l.description } else [#l.description\ #text(size: 6.75pt, l.split)],
    l.quantity, l.rate, ..l.amounts)).flatten().map(cell))
}
#grid(columns: (.7fr, 2fr, 1fr, .7fr, .55fr), ..d.dated.map(e => (e.account, e.description, e.date,
  e.phase, e.quantity)).flatten().map(cell))
)";

void BareMinimalTable(benchmark::State& state, Document (*make)(), const std::string* source) {
  bare_compiles(state, make(), "minimal.typ", *source);
}
BENCHMARK_CAPTURE(BareMinimalTable, LargeTable, large_table_document, &minimal_large_table)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BareMinimalTable, Budget5000Lines, large_budget_document, &minimal_budget)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The whole budget document from the snapshot: evaluated, its view
// written, compiled and read back.
void BudgetDocument5000Lines(benchmark::State& state) {
  const ProjectSnapshot& snapshot = large_budget_snapshot();
  const pdf::Project project = pdf::Project::make(snapshot);
  std::size_t pages = 0;
  for (auto _ : state) {
    auto pdf = project.render(pdf::request::Budget{}, {});
    must(pdf.has_value(), "budget document");
    pages = page_count(*pdf);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BudgetDocument5000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 13 sheets as the export renders them, from the snapshot.
void SampleCallSheets(benchmark::State& state) {
  const ProjectSnapshot& snapshot = sample_snapshot();
  for (auto _ : state) {
    const pdf::Project project = pdf::Project::make(snapshot);
    for (const auto& [id, day] : snapshot.shoot_days) {
      auto pdf = project.render(
          pdf::request::CallSheet{.shoot_day_id = id, .layout = pdf::CallSheetLayout::Standard},
          {});
      must(pdf.has_value(), "sample call sheet");
      benchmark::DoNotOptimize(pdf);
    }
  }
}
BENCHMARK(SampleCallSheets)->Unit(benchmark::kMillisecond);

// The same sheets rendered side by side, as the blocking-work pool runs
// them: the typesetter compiles on at most half the cores.
void SampleCallSheetsSideBySide(benchmark::State& state) {
  const ProjectSnapshot& snapshot = sample_snapshot();
  for (auto _ : state) {
    const pdf::Project project = pdf::Project::make(snapshot);
    std::vector<std::future<std::expected<pdf::Bytes, pdf::PdfError>>> renders;
    for (const auto& [id, day] : snapshot.shoot_days) {
      renders.push_back(std::async(std::launch::async, [&project, &id] {
        return project.render(
            pdf::request::CallSheet{.shoot_day_id = id, .layout = pdf::CallSheetLayout::Standard},
            {});
      }));
    }
    for (auto& render : renders) must(render.get().has_value(), "sample call sheet");
  }
}
BENCHMARK(SampleCallSheetsSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime();

// The call-sheet feature as the edits that store it: each scene with the
// heading an edit requires, every location with a complete nearest hospital
// so the export is not refused.
Command feature_call_sheet_edits() {
  ProjectSnapshot snapshot = feature_call_sheet();
  std::vector<Command> edits;
  for (auto& [id, location] : snapshot.locations) {
    location.hospital_address = "1 Hill Street";
    location.hospital_phone = "555-0100";
    edits.emplace_back(command::SetLocation{.id = id, .value = location});
  }
  for (auto& [id, element] : snapshot.elements)
    edits.emplace_back(command::SetElement{.id = id, .value = element});
  for (auto& [id, scene] : snapshot.scenes) {
    scene.script.heading = "INT. " + scene.script.location + " - DAY";
    edits.emplace_back(command::SetScene{.id = id, .value = scene});
  }
  for (const SceneTag& tag : snapshot.tags) {
    edits.emplace_back(command::TagElement{
        .scene_id = tag.scene_id, .element_id = tag.element_id, .value = Tag{.quantity = 1}});
  }
  for (auto& [id, minutes] : snapshot.scene_estimates)
    edits.emplace_back(command::SetSceneEstimate{.id = id, .value = minutes});
  for (auto& [id, day] : snapshot.shoot_days)
    edits.emplace_back(command::SetShootDay{.id = id, .value = day});
  for (auto& [id, strip] : snapshot.strips)
    edits.emplace_back(command::SetStrip{.id = id, .value = strip});
  for (auto& [id, person] : snapshot.people)
    edits.emplace_back(command::SetPerson{.id = id, .value = person});
  for (auto& [id, sheet] : snapshot.call_sheets)
    edits.emplace_back(command::SetCallSheet{.id = id, .value = sheet});
  return Command{command::Batch{.commands = std::move(edits)}};
}

struct CallSheetBundle {
  store::testing::TempDir dir;
  std::filesystem::path folder = dir.path() / "feature.kelvo";
  CallSheetBundle() {
    auto bundle = store::bundle::Bundle::create(folder, "feature", "Benchmark Feature");
    must(bundle.has_value(), "bundle");
    const auto applied =
        bundle->executor().apply(feature_call_sheet_edits(), store::executor::HistorySource::Ui);
    if (!applied) std::fprintf(stderr, "%s\n", store::to_string(applied.error()).c_str());
    must(applied.has_value(), "call-sheet edits");
    must(std::move(*bundle).close().has_value(), "closing the bundle");
  }
};

const CallSheetBundle& call_sheet_bundle() {
  static const CallSheetBundle bundle;
  return bundle;
}

void ExportPdfCallSheet(benchmark::State& state) {
  desktop::testing::TestApp app(call_sheet_bundle().folder, true);
  const store::testing::TempDir out;
  std::size_t n = 0;
  for (auto _ : state) {
    const std::filesystem::path target = out.path() / fmt::format("sheet-{}.pdf", n++);
    const desktop::Reply reply = app.invoke(
        "export_pdf",
        fmt::format(
            R"({{"report":{{"CallSheet":{{"shoot_day_id":"{}","compact":false}}}},"path":{}}})",
            last_day, json::to_text(target.string())));
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
  }
}
// Real time: the command runs on a task thread, not the calling one.
BENCHMARK(ExportPdfCallSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void CallSheetDocumentAlone(benchmark::State& state) {
  auto bundle = store::bundle::Bundle::open(call_sheet_bundle().folder);
  must(bundle.has_value(), "opening the bundle");
  const auto snapshot = bundle->project_snapshot();
  must(snapshot.has_value(), "snapshot");
  for (auto _ : state) {
    auto pdf = pdf::Project::make(*snapshot).render(
        pdf::request::CallSheet{.shoot_day_id = std::string(last_day),
                                .layout = pdf::CallSheetLayout::Standard},
        {});
    must(pdf.has_value(), "call sheet");
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(CallSheetDocumentAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------ script documents

// The feature's screenplay: about 26 printed lines a scene, 120 pages in
// all, and 2,000 tags of 1,500 elements in ten departments with notes.
ProjectSnapshot feature_script() {
  ProjectSnapshot snapshot = feature_schedule();
  const std::string action =
      "The light from the window falls across the table where the letters lie unopened "
      "and the clock on the wall has stopped at a quarter past four.";
  for (auto& [id, scene] : snapshot.scenes) {
    auto& blocks = scene.script.blocks;
    blocks.push_back(
        {.kind = BlockKind::Heading, .text = fmt::format("INT. {} - DAY", scene.script.location)});
    blocks.push_back({.kind = BlockKind::Action, .text = action});
    for (int e = 0; e < 4; ++e) {
      blocks.push_back({.kind = BlockKind::Character, .text = "MAYA"});
      blocks.push_back({.kind = BlockKind::Dialogue,
                        .text = "I told you the boat would not wait for us, and it did not."});
    }
    blocks.push_back({.kind = BlockKind::Action, .text = action.substr(0, 100)});
  }
  for (int e = 0; e < 1500; ++e) {
    snapshot.elements.emplace_back(
        fmt::format("element-{}", e),
        Element{.category = fmt::format("Department {}", e % 10),
                .name = fmt::format("Item {}", e),
                .notes = e % 3 == 0 ? "Check with the department head" : ""});
  }
  snapshot.tags.clear();
  for (int t = 0; t < 2000; ++t) {
    snapshot.tags.push_back({.scene_id = fmt::format("scene-{}", t % scene_count),
                             .element_id = fmt::format("element-{}", t * 7 % 1500),
                             .tag = {.span = {},
                                     .quantity = static_cast<std::uint32_t>(1 + t % 3),
                                     .notes = "Two spares"}});
  }
  return snapshot;
}

const ProjectSnapshot& script_snapshot() {
  static const ProjectSnapshot snapshot = feature_script();
  return snapshot;
}

// A document of the feature's script from the snapshot, with its pages:
// the full script (target: at most 3 s; at most 1.2 times
// BareTypstCompile/FullScript, whose child stays under 300 MB) and the
// department breakdown of its 2,000 tags (target: at most 1.5 s).
void ScriptDocument(benchmark::State& state, const pdf::Report& report) {
  const pdf::Project project = pdf::Project::make(script_snapshot());
  std::size_t pages = 0;
  for (auto _ : state) {
    auto pdf = project.render(report, {});
    must(pdf.has_value(), "script document");
    pages = page_count(*pdf);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK_CAPTURE(ScriptDocument, FullScriptFeature, pdf::Report{pdf::request::FullScript{}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ScriptDocument, DepartmentBreakdownFeature,
                  pdf::Report{pdf::request::DepartmentBreakdown{}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

Document full_script_document() {
  const pdf::Project project = pdf::Project::make(script_snapshot());
  return {"full_script.typ", {pdf::envelope_text(pdf::script::full_script_input(project), {})}};
}
BENCHMARK_CAPTURE(BareTypstCompile, FullScript, full_script_document)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Day 1 with ten scenes, spread through the script.
ProjectSnapshot ten_scene_day() {
  ProjectSnapshot snapshot = feature_script();
  int placed = 0;
  for (auto& [id, strip] : snapshot.strips) {
    strip.day_id.reset();
    if (placed < 10 && strip.position % 25 == 3) {
      strip.day_id = "day-0";
      ++placed;
    }
  }
  return snapshot;
}

// The sides of a ten-scene day: the whole script paginated, the panels
// compiled and imposed (target: at most 500 ms).
void DailySidesTenScenes(benchmark::State& state) {
  const ProjectSnapshot snapshot = ten_scene_day();
  const pdf::Project project = pdf::Project::make(snapshot);
  std::size_t sheets = 0;
  for (auto _ : state) {
    auto pdf = project.render(pdf::request::DailySides{.shoot_day_id = "day-0"}, {});
    must(pdf.has_value(), "daily sides");
    sheets = page_count(*pdf);
  }
  state.counters["sheets"] = static_cast<double>(sheets);
}
BENCHMARK(DailySidesTenScenes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The imposition alone, over the sides' compiled panels read back as the
// render reads them (target: at most 20 ms).
void SidesImposition(benchmark::State& state) {
  const ProjectSnapshot snapshot = ten_scene_day();
  const pdf::Project project = pdf::Project::make(snapshot);
  const std::vector<ScriptScene> script = pdf::printed_script(project);
  pdf::sides::DailySides sheet{
      .production = "Benchmark Feature", .day = 1, .revision = project.revision()};
  pdf::sides::SidesView view{.sheet = std::cref(sheet), .scene_list = {}, .scenes = {}};
  auto pages = paginate(script);
  for (const auto& [strip_id, strip] : project.strips("day-0")) {
    const auto position =
        project.scene_index(std::get<strip_kind::Scene>(strip->kind).scene_id).value();
    sheet.schedule.push_back({.row = project.scene_row(position, {}), .position = position});
    view.scenes.push_back(
        {.number = project.scene_number(position), .lines = std::move(pages[position])});
  }
  const auto panels = pdf::compile_read("daily_sides.typ", view, {});
  must(panels.has_value(), "sides panels");
  for (auto _ : state) {
    auto sheets = pdf::sides::two_up(*panels->document);
    must(sheets.has_value(), "imposition");
    benchmark::DoNotOptimize(sheets);
  }
  state.counters["panels"] = static_cast<double>(page_count(panels->bytes));
}
BENCHMARK(SidesImposition)->Unit(benchmark::kMillisecond);

const ProjectSnapshot& series_snapshot() {
  static const ProjectSnapshot snapshot =
      bench::generated_snapshot(bench::series_size, bench::WithBudget::Yes);
  return snapshot;
}

void SeriesDocument(benchmark::State& state, const pdf::Report& report) {
  const pdf::Project project = pdf::Project::make(series_snapshot());
  std::size_t pages = 0;
  for (auto _ : state) {
    auto pdf = project.render(report, {});
    if (!pdf) std::fprintf(stderr, "%s\n", pdf::to_string(pdf.error()).c_str());
    must(pdf.has_value(), "series document");
    pages = page_count(*pdf);
  }
  state.counters["pages"] = static_cast<double>(pages);
  // The largest typesetter child this process has waited for: this row's parts when the row
  // runs alone (--benchmark_filter), as the series figures are taken.
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  state.counters["child_peak_MB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
}
BENCHMARK_CAPTURE(SeriesDocument, Stripboard, pdf::Report{pdf::request::Stripboard{}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(SeriesDocument, Budget, pdf::Report{pdf::request::Budget{}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(SeriesDocument, Dood, pdf::Report{pdf::request::Dood{}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(SeriesDocument, DepartmentBreakdown,
                  pdf::Report{pdf::request::DepartmentBreakdown{}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

Document series_stripboard_parts() {
  const pdf::reports::Stripboard board = pdf::Project::make(series_snapshot()).stripboard_input({});
  const auto view = pdf::reports::stripboard_view(board);
  must(view.has_value(), "series stripboard view");
  const auto parts = pdf::reports::stripboard_parts(*view, {});
  return {"stripboard.typ", pdf::part_texts<pdf::reports::StripboardView>(parts.views, {})};
}

Document series_budget_parts() {
  const ProjectSnapshot& snapshot = series_snapshot();
  const auto view = pdf::budget::budget_view(snapshot, pdf::Project::make(snapshot).revision());
  must(view.has_value(), "series budget view");
  return {"budget.typ",
          pdf::part_texts<pdf::budget::View>(pdf::budget::budget_parts(*view, {}), {})};
}

BENCHMARK_CAPTURE(BareTypstCompile, SeriesStripboardParts, series_stripboard_parts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BareTypstCompile, SeriesBudgetParts, series_budget_parts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The sample with its pictures, as shipped or with Japanese names.
struct NamedSample {
  std::optional<store::bundle::Bundle> bundle;
  ProjectSnapshot snapshot;
};

NamedSample named_sample(bool japanese) {
  auto bundle = store::sample::sample_in_memory();
  must(bundle.has_value(), "sample");
  auto read = bundle->project_snapshot();
  must(read.has_value(), "sample snapshot");
  NamedSample out{.bundle = std::move(*bundle), .snapshot = std::move(*read)};
  if (!japanese) return out;
  constexpr std::array<std::string_view, 12> names{
      "山田さくら", "佐藤健",   "鈴木一郎", "高橋美咲", "田中陽子",   "伊藤大輔",
      "渡辺結衣",   "中村翔太", "小林優子", "加藤誠",   "吉田あおい", "山本直樹"};
  std::size_t next = 0;
  for (auto& [id, element] : out.snapshot.elements) {
    if (element.cast_num) element.name = names[next++ % names.size()];
  }
  for (auto& [id, actor] : out.snapshot.actor_names) actor = names[next++ % names.size()];
  for (auto& [id, person] : out.snapshot.people) person.name = names[next++ % names.size()];
  return out;
}

void NamesCallSheet(benchmark::State& state, bool japanese) {
  const NamedSample sample = named_sample(japanese);
  const auto first = std::ranges::min_element(
      sample.snapshot.shoot_days, {}, [](const auto& entry) { return entry.second.day_num; });
  must(first != sample.snapshot.shoot_days.end(), "a shoot day");
  const pdf::Project project = pdf::Project::make(sample.snapshot);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = project.render(pdf::request::CallSheet{.shoot_day_id = first->first,
                                                      .layout = pdf::CallSheetLayout::Standard},
                              {});
    must(pdf.has_value(), "call sheet");
    bytes = pdf->size();
  }
  state.counters["KB"] = static_cast<double>(bytes) / 1000.0;
}
BENCHMARK_CAPTURE(NamesCallSheet, Latin, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(NamesCallSheet, Japanese, true)->Unit(benchmark::kMillisecond)->UseRealTime();

void NamesBible(benchmark::State& state, bool japanese) {
  NamedSample sample = named_sample(japanese);
  std::mutex reading;
  const pdf::AssetReader images =
      [&](std::string_view id) -> std::expected<pdf::Bytes, std::string> {
    const std::scoped_lock lock(reading);
    auto bytes = sample.bundle->read_asset(id);
    if (!bytes) return std::unexpected(store::to_string(bytes.error()));
    return std::move(*bytes);
  };
  const pdf::Project documents = pdf::Project::make(sample.snapshot);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto archive = desktop::finance::bible::render(sample.snapshot, {}, documents, images);
    if (!archive) {
      state.SkipWithError(archive.error().c_str());
      return;
    }
    bytes = archive->size();
  }
  state.counters["KB"] = static_cast<double>(bytes) / 1000.0;
}
BENCHMARK_CAPTURE(NamesBible, Latin, false)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(NamesBible, Japanese, true)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
