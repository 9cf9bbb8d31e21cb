// The scheduling exchange import through App::invoke: the generated feature
// (250 scenes, 40 shoot days) and series (2,500 scenes) written by our
// exchange writer, each imported into a fresh empty project on disk, beside
// the bare exchange reader on the same bytes. Only the invoke or the parse
// is timed. Figures only.
#include "core/json/json.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "export/exchange/mms_sex.hpp"
#include "parsers/mms/mms_sex.hpp"
#include "production_generator.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

// One production written as an exchange file, kept for the whole run.
struct ExchangeFile {
  store::testing::TempDir dir;
  fs::path path = dir.path() / "schedule.sex";
  std::vector<std::uint8_t> bytes;

  explicit ExchangeFile(const bench::ProductionSize& size) {
    auto bundle = store::bundle::Bundle::create(dir.path() / "source.kelvo", "p1", "Generated");
    if (!bundle) std::abort();
    bench::fill(*bundle, size, bench::WithBudget::No);
    auto snapshot = bundle->project_snapshot();
    if (!snapshot) std::abort();
    auto written = exports::mms_sex::export_exchange(*snapshot);
    if (!written) std::abort();
    bytes = std::move(*written);
    testing::write(path,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

const ExchangeFile& feature() {
  static const ExchangeFile file(bench::feature_size);
  return file;
}

const ExchangeFile& series() {
  static const ExchangeFile file(bench::series_size);
  return file;
}

void import_into_empty_project(benchmark::State& state, const ExchangeFile& file) {
  const std::string args = fmt::format(R"({{"path":{}}})", json::to_text(file.path.string()));
  for (auto _ : state) {
    store::testing::TempDir dir;
    testing::make_bundle(dir.path() / "film.kelvo");
    testing::TestApp app(dir.path() / "film.kelvo", true);
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = app.invoke("import_mms_sex", args);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
  }
  state.counters["file_bytes"] = static_cast<double>(file.bytes.size());
}

void parse_only(benchmark::State& state, const ExchangeFile& file) {
  for (auto _ : state) {
    auto schedule = parsers::mms_sex::parse(file.bytes);
    if (!schedule) state.SkipWithError("the exchange did not parse");
    benchmark::DoNotOptimize(schedule);
  }
}

void BM_ExchangeImportFeature(benchmark::State& state) {
  import_into_empty_project(state, feature());
}
BENCHMARK(BM_ExchangeImportFeature)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ExchangeParseFeature(benchmark::State& state) { parse_only(state, feature()); }
BENCHMARK(BM_ExchangeParseFeature)->Unit(benchmark::kMillisecond);

void BM_ExchangeImportSeries(benchmark::State& state) {
  import_into_empty_project(state, series());
}
BENCHMARK(BM_ExchangeImportSeries)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ExchangeParseSeries(benchmark::State& state) { parse_only(state, series()); }
BENCHMARK(BM_ExchangeParseSeries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo::desktop
