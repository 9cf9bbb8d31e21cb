// Creating the sample production on disk, as a first start does: build in
// the hidden folder, seed, close, move into place and open; and the seeding
// alone, storing the images and applying the one batch to a new bundle.
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace sample = kelvo::store::sample;

void BM_CreateSampleOnDisk(benchmark::State& state) {
  const kelvo::store::testing::TempDir dir;
  int run = 0;
  for (auto _ : state) {
    const auto path = dir.path() / ("sample-" + std::to_string(run++) + ".kelvo");
    auto bundle = sample::open_or_create_sample(path);
    if (!bundle) {
      state.SkipWithError(kelvo::store::to_string(bundle.error()).c_str());
      return;
    }
    benchmark::DoNotOptimize(bundle);
  }
}
BENCHMARK(BM_CreateSampleOnDisk)->Unit(benchmark::kMillisecond);

void BM_SeedNewDiskBundle(benchmark::State& state) {
  const kelvo::store::testing::TempDir dir;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bundle = sample::Bundle::create(dir.path() / ("seed-" + std::to_string(run++)),
                                         sample::project_id, sample::title);
    state.ResumeTiming();
    if (!bundle) {
      state.SkipWithError(kelvo::store::to_string(bundle.error()).c_str());
      return;
    }
    if (auto seeded = sample::seed(*bundle); !seeded) {
      state.SkipWithError(kelvo::store::to_string(seeded.error()).c_str());
      return;
    }
  }
}
BENCHMARK(BM_SeedNewDiskBundle)->Unit(benchmark::kMillisecond);

}  // namespace
