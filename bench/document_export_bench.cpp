// The production workbook written by `export_document` through App::invoke
// (session lock, path checks, snapshot read, render, a new file synced to
// disk) beside the workbook writer alone on a snapshot of the same
// generated feature bundle, and beside the snapshot read the command cannot
// skip. The difference is what the command adds. Figures only.
#include "desktop/testing/test_app.hpp"
#include "export/project/export.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

// The feature with its budget, on disk, built once.
struct FeatureBundle {
  store::testing::TempDir dir;
  fs::path folder = dir.path() / "feature.kelvo";
  ProjectSnapshot snapshot;

  FeatureBundle() {
    auto bundle = store::bundle::Bundle::create(folder, "p1", "Feature");
    if (!bundle) std::abort();
    bench::fill(*bundle, bench::feature_size, bench::WithBudget::Yes);
    auto read = bundle->project_snapshot();
    if (!read || !std::move(*bundle).close()) std::abort();
    snapshot = std::move(*read);
  }
};

FeatureBundle& feature() {
  static FeatureBundle bundle;
  return bundle;
}

void BM_ExportDocumentWorkbook(benchmark::State& state) {
  testing::TestApp app(feature().folder, true);
  const fs::path target = feature().dir.path() / "production.xlsx";
  const std::string args =
      fmt::format(R"({{"format":{{"Workbook":{{}}}},"path":"{}"}})", target.string());
  for (auto _ : state) {
    const Reply reply = app.invoke("export_document", args);
    if (!reply.ok) std::abort();
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ExportDocumentWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkbookWriterAlone(benchmark::State& state) {
  const ProjectSnapshot& snapshot = feature().snapshot;
  for (auto _ : state) {
    auto workbook = exports::project::export_workbook(snapshot, std::nullopt);
    if (!workbook) std::abort();
    benchmark::DoNotOptimize(workbook);
  }
}
BENCHMARK(BM_WorkbookWriterAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SnapshotReadAlone(benchmark::State& state) {
  auto bundle = store::bundle::Bundle::open(feature().folder);
  if (!bundle) std::abort();
  for (auto _ : state) {
    auto snapshot = bundle->project_snapshot();
    if (!snapshot) std::abort();
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_SnapshotReadAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvo::desktop
