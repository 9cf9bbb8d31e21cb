// Creating the sample production on disk, as a first start does: build in
// the hidden folder, seed, close, move into place and open.
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_CreateSampleOnDisk(benchmark::State& state) {
  const kelvo::store::testing::TempDir dir;
  int run = 0;
  for (auto _ : state) {
    const auto path = dir.path() / ("sample-" + std::to_string(run++) + ".kelvo");
    auto bundle = kelvo::store::sample::open_or_create_sample(path);
    if (!bundle) {
      state.SkipWithError(kelvo::store::to_string(bundle.error()).c_str());
      return;
    }
    benchmark::DoNotOptimize(bundle);
  }
}
BENCHMARK(BM_CreateSampleOnDisk)->Unit(benchmark::kMillisecond);

}  // namespace
