// The production workbook and the stripboard CSV of the generated feature
// with its 1,500-line budget, beside a bare writer workbook with as many
// cells and no formats or formulas: the floor our formats, formulas and
// checks add to. And the same production with a 5,000-line budget.
#include "export/project/export.hpp"
#include "export/testing/read_back.hpp"
#include "production_generator.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelvo {
namespace {

// Times whole exports of generated snapshots held in memory, with libxlsxwriter called directly
// for comparison. The feature snapshot is built on the first call and shared by the rows that use
// it; each fetches it before its timed loop, so generation stays off the clock. A failed export
// aborts the process, so no row can report the time of a failure.
const ProjectSnapshot& feature() {
  static const ProjectSnapshot snapshot =
      bench::generated_snapshot(bench::feature_size, bench::WithBudget::Yes);
  return snapshot;
}

void export_workbook(benchmark::State& state, const ProjectSnapshot& snapshot) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The result lives for one iteration, so freeing it is timed along with making it.
    auto workbook = exports::project::export_workbook(snapshot, std::nullopt);
    if (!workbook) std::abort();
    bytes = workbook->size();
    benchmark::DoNotOptimize(workbook->data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["budget_lines"] = static_cast<double>(snapshot.budget.lines.size());
}

// Counts what reads back from the finished file, sheet by sheet, so the bare row follows the
// export's real output rather than an estimate from the snapshot.
std::size_t cell_count(const std::vector<std::uint8_t>& bytes) {
  exports::testing::ReadBack back(bytes);
  std::size_t cells = 0;
  for (const std::string& name : back.sheet_names()) cells += back.cells(name).size();
  return cells;
}

void BM_FeatureWorkbook(benchmark::State& state) { export_workbook(state, feature()); }
BENCHMARK(BM_FeatureWorkbook)->Unit(benchmark::kMillisecond);

void BM_FeatureWorkbookWith5000LineBudget(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static keeps the larger snapshot from being generated again.
  static const ProjectSnapshot snapshot = [] {
    bench::ProductionSize size = bench::feature_size;
    size.accounts = 100;
    size.lines = 5'000;
    return bench::generated_snapshot(size, bench::WithBudget::Yes);
  }();
  export_workbook(state, snapshot);
}
BENCHMARK(BM_FeatureWorkbookWith5000LineBudget)->Unit(benchmark::kMillisecond);

void BM_BareWorkbookOfAsManyCells(benchmark::State& state) {
  const auto ours = exports::project::export_workbook(feature(), std::nullopt);
  if (!ours) std::abort();
  // Exporting and reading back happen before the loop, so only the bare writing is timed.
  const std::size_t cells = cell_count(*ours);
  const std::uint32_t columns = 10;
  const store::testing::TempDir dir;
  const std::string file = (dir.path() / "bare.xlsx").string();
  for (auto _ : state) {
    lxw_workbook* workbook = workbook_new(file.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    for (std::size_t i = 0; i < cells; ++i) {
      // Cells fill row by row, ten to a row: i = 25 lands in row 2, column 5, both counted from
      // zero.
      worksheet_write_number(sheet, static_cast<lxw_row_t>(i / columns),
                             static_cast<lxw_col_t>(i % columns), static_cast<double>(i), nullptr);
    }
    // Closing writes the file and frees the workbook, so it belongs inside the timed loop and
    // neither pointer may be used afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR) std::abort();
    benchmark::DoNotOptimize(std::filesystem::file_size(file));
  }
  state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_BareWorkbookOfAsManyCells)->Unit(benchmark::kMillisecond);

void BM_FeatureStripboardCsv(benchmark::State& state) {
  const ProjectSnapshot& snapshot = feature();
  for (auto _ : state) {
    auto text =
        exports::project::export_csv(snapshot, std::nullopt, exports::xlsx::Worksheet::Stripboard);
    if (!text) std::abort();
    benchmark::DoNotOptimize(text->data());
  }
}
BENCHMARK(BM_FeatureStripboardCsv)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo
