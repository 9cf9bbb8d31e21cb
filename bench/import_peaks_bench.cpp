// The most heap each file import holds at once, through App::invoke into a
// fresh empty project on disk, at the largest file its reader accepts: a
// 32 MiB screenplay as Fountain and as Final Draft, a 16 MiB budget table
// as CSV (19,999 lines under the header) previewed and its rows imported, the same lines as
// a workbook of about 13 MiB (random text, so that it does not compress), a 16 MiB contact
// list, and the generated series as a scheduling exchange file (its own
// size, far under the 32 MiB limit). `peak_MiB` counts C++ and SQLite
// allocations from the call to its reply; `per_file` is that peak over the
// file's size, the figure held to at most 8. A floor row shows what the
// screenplay import cannot go below while the undo history stores its
// batch as JSON. One iteration each: the rows measure memory, not time.
#include "core/json/json.hpp"
#include "desktop/import/budget.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "export/exchange/mms_sex.hpp"
#include "heap_peak.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/rows/described.hpp"
#include "store/rows/history.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

constexpr std::size_t script_limit = 33'554'432;
constexpr std::size_t table_limit = 16'777'216;
constexpr int budget_lines = 19'999;  // with the header, the 20,000 rows a read takes

// Units of `unit(i)` for i = 0, 1, ... after `head`, while they fit in
// `limit` bytes with `tail`.
template <class Unit>
std::string filled(std::string head, std::string_view tail, std::size_t limit, const Unit& unit) {
  for (int i = 0;; ++i) {
    std::string next = unit(i);
    if (head.size() + next.size() + tail.size() > limit) break;
    head += next;
  }
  head += tail;
  return head;
}

std::string fountain_scene(int i) {
  return fmt::format(
      "{}. PLACE {} - {} #{}#\n\n"
      "Rain runs down the glass of room {}. The river is high and brown.\n\n"
      "SPEAKER {}\nWe have an hour before the river closes the road.\n\n"
      "SPEAKER {}\n(quietly)\nMaybe less, if the rain keeps on like this.\n\n"
      "They look at each other. Nobody moves.\n\n",
      i % 3 == 0 ? "EXT" : "INT", i % 40, i % 2 == 0 ? "NIGHT" : "DAY", i + 1, i, 1 + i % 60,
      1 + (i + 1) % 60);
}

std::string fdx_scene(int i) {
  const auto paragraph = [](std::string_view type, std::string_view text,
                            std::string_view number = {}) {
    return fmt::format("<Paragraph{} Type=\"{}\"><Text>{}</Text></Paragraph>\n",
                       number.empty() ? "" : fmt::format(" Number=\"{}\"", number), type, text);
  };
  return paragraph("Scene Heading", fmt::format("INT. PLACE {} - DAY", i % 40),
                   std::to_string(i + 1)) +
         paragraph("Action", fmt::format("Rain runs down the glass of room {}.", i)) +
         paragraph("Character", fmt::format("SPEAKER {}", 1 + i % 60)) +
         paragraph("Dialogue", "We have an hour before the river closes the road.") +
         paragraph("Character", fmt::format("SPEAKER {}", 1 + (i + 1) % 60)) +
         paragraph("Parenthetical", "(quietly)") +
         paragraph("Dialogue", "Maybe less, if the rain keeps on like this.");
}

// 20,000 lines whose descriptions fill the file to its limit.
std::string budget_csv() {
  const std::string head = "Acct,Description,Qty,Units,X,Rate,Fringe %,Total\n";
  const std::size_t line_bytes = (table_limit - head.size()) / budget_lines;
  std::string text = head;
  for (int i = 0; i < budget_lines; ++i) {
    std::string line = fmt::format("{},Line {} ,{},Days,1,{}.{:02},{},\n", 1000 + (i % 50) * 100, i,
                                   1 + i % 9, 100 + i % 700, i % 100, i % 3 == 0 ? "18.5%" : "");
    line.insert(line.find(" ,"), line_bytes - line.size(), 'x');
    text += line;
  }
  return text;
}

// The same lines as a workbook whose descriptions are random letters,
// which the archive cannot squeeze: about 13 MiB of file.
std::string budget_workbook() {
  store::testing::TempDir dir;
  const fs::path path = dir.path() / "budget.xlsx";
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Detail");
  constexpr const char* headings[] = {"Acct", "Description", "Qty", "Units", "Rate", "Total"};
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, c, headings[c], nullptr);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string description(800, ' ');
  for (int i = 0; i < budget_lines; ++i) {
    const auto r = static_cast<lxw_row_t>(i + 1);
    for (char& c : description) c = static_cast<char>(letter(random));
    worksheet_write_number(sheet, r, 0, 1000 + (i % 50) * 100, nullptr);
    worksheet_write_string(sheet, r, 1, description.c_str(), nullptr);
    worksheet_write_number(sheet, r, 2, 1 + i % 9, nullptr);
    worksheet_write_string(sheet, r, 3, "Days", nullptr);
    worksheet_write_number(sheet, r, 4, 100 + i % 700, nullptr);
    worksheet_write_number(sheet, r, 5, (1 + i % 9) * (100 + i % 700), nullptr);
  }
  if (workbook_close(book) != LXW_NO_ERROR) std::abort();
  return testing::contents(path);
}

std::string contacts_csv() {
  return filled("First Name,Last Name,Dept,Role,Phone,Email\n", "", table_limit, [](int i) {
    return fmt::format("Person{},Crew{},Dept {},Role {},+1 555 01{:04},p{}@example.com\n", i, i,
                       i % 20, i % 40, i % 10'000, i);
  });
}

std::string exchange_file() {
  store::testing::TempDir dir;
  auto bundle = store::bundle::Bundle::create(dir.path() / "source.kelvo", "p1", "Generated");
  if (!bundle) std::abort();
  bench::fill(*bundle, bench::series_size, bench::WithBudget::No);
  auto snapshot = bundle->project_snapshot();
  if (!snapshot) std::abort();
  auto written = exports::mms_sex::export_exchange(*snapshot);
  if (!written) std::abort();
  return {written->begin(), written->end()};
}

std::string path_args(const fs::path& path) {
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

void report(benchmark::State& state, std::size_t peak, std::size_t file_bytes) {
  state.counters["peak_MiB"] = mib(peak);
  state.counters["file_MiB"] = mib(file_bytes);
  state.counters["per_file"] = static_cast<double>(peak) / static_cast<double>(file_bytes);
}

// A folder holding `bytes` as the file `name` and an empty project on disk,
// with the arguments that name the file (and `extra_args`).
struct FileBeside {
  store::testing::TempDir dir;
  fs::path project = dir.path() / "film.kelvo";
  std::string args;

  FileBeside(std::string_view name, const std::string& bytes, std::string_view extra_args = "")
      : args(path_args(dir.path() / name)) {
    testing::write(dir.path() / name, bytes);
    testing::make_bundle(project);
    if (!extra_args.empty()) args.insert(args.size() - 1, fmt::format(",{}", extra_args));
  }
};

// The command on `file` (written under `name`) into a fresh empty project.
void peak_of_import(benchmark::State& state, std::string_view command, std::string_view name,
                    const std::string& file, std::string_view extra_args = "") {
  std::size_t peak = 0;
  for (auto _ : state) {
    const FileBeside beside(name, file, extra_args);
    TestApp app(beside.project, true);
    Reply reply;
    peak = bench::heap_peak_bytes([&] { reply = app.invoke(command, beside.args); });
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
  }
  report(state, peak, file.size());
}

std::string fountain_file() {
  return filled("Title: Low Tide\n\n", "", script_limit, fountain_scene);
}

void BM_PeakImportFountain(benchmark::State& state) {
  peak_of_import(state, "import_script", "film.fountain", fountain_file(), R"("revision":null)");
}

// The floor under the row above: the history row the import must write (the
// batch and its inverse as JSON, which the import holds), beside what the
// executor's insert holds to write it into a fresh project: the values it
// binds, then SQLite's own, the stored texts' checks included.
void BM_FloorFountainHistoryRow(benchmark::State& state) {
  const std::string file = fountain_file();
  const FileBeside beside("film.fountain", file, R"("revision":null)");
  if (!TestApp(beside.project, true).invoke("import_script", beside.args).ok) std::abort();
  auto imported = store::bundle::Bundle::open(beside.project);
  if (!imported) std::abort();
  using store::rows::history::HistoryRow;
  const store::rows::described::Select<HistoryRow> stored(
      {"command_json", "inverse_json", "source"}, "");
  auto row = stored.first(imported->connection());
  if (!row || !*row) std::abort();
  const HistoryRow& history = **row;
  const store::rows::described::Insert<HistoryRow> append({"seq"});
  std::size_t insert_peak = 0;
  for (auto _ : state) {
    store::testing::TempDir dir;
    auto bundle = store::bundle::Bundle::create(dir.path() / "floor.kelvo", "p1", "Low Tide");
    if (!bundle) std::abort();
    insert_peak = bench::heap_peak_bytes([&] {
      if (!append.run_returning(bundle->connection(), "p1", history)) std::abort();
    });
  }
  const std::size_t texts = history.command_json.size() + history.inverse_json.size();
  state.counters["history_MiB"] = mib(texts);
  state.counters["insert_MiB"] = mib(insert_peak);
  report(state, texts + insert_peak, file.size());
}

void BM_PeakImportFdx(benchmark::State& state) {
  peak_of_import(state, "import_script", "film.fdx",
                 filled("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<FinalDraft DocumentType=\"Script\" Version=\"5\">\n<Content>\n",
                        "</Content>\n</FinalDraft>\n", script_limit, fdx_scene),
                 R"("revision":null)");
}

void BM_PeakPreviewBudgetCsv(benchmark::State& state) {
  peak_of_import(state, "preview_budget_import", "budget.csv", budget_csv(), R"("mapping":null)");
}

void BM_PeakPreviewBudgetXlsx(benchmark::State& state) {
  peak_of_import(state, "preview_budget_import", "budget.xlsx", budget_workbook(),
                 R"("mapping":null)");
}

// The rows the preview of the same file returns, imported; set against the file.
void BM_PeakImportBudgetRows(benchmark::State& state) {
  const std::string csv = budget_csv();
  const FileBeside beside("budget.csv", csv);
  TestApp app(beside.project, true);
  const Reply preview = app.invoke("preview_budget_import", beside.args);
  auto rows = json::from_text<imports::BudgetImportPreview>(preview.json);
  if (!rows) std::abort();
  const std::string args = fmt::format(R"({{"rows":{}}})", json::to_text(rows->rows));
  std::size_t peak = 0;
  for (auto _ : state) {
    Reply reply;
    peak = bench::heap_peak_bytes([&] { reply = app.invoke("import_budget_rows", args); });
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
  }
  report(state, peak, csv.size());
}

void BM_PeakImportPeopleCsv(benchmark::State& state) {
  peak_of_import(state, "import_people_csv", "crew.csv", contacts_csv());
}

void BM_PeakImportExchangeSeries(benchmark::State& state) {
  peak_of_import(state, "import_mms_sex", "schedule.sex", exchange_file());
}

BENCHMARK(BM_PeakImportFountain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FloorFountainHistoryRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakImportFdx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakPreviewBudgetCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakPreviewBudgetXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakImportBudgetRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakImportPeopleCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakImportExchangeSeries)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kelvo::desktop
