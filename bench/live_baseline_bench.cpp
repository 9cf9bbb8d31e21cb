// Live baselines: restoring the generated feature film (production_generator.hpp, with its
// budget) into a new in-memory bundle, beside the executor applying the same baseline command as
// one edit followed by one snapshot read; and decoding 32 MiB of asset bytes from Base64 with the
// strict decoder beside OpenSSL's lenient EVP_DecodeBlock, each into a new buffer. Figures are
// printed, never asserted.
#include "core/text/base64.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/live_bootstrap/baseline.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelvo::store {
namespace {

const ProjectSnapshot& feature_snapshot() {
  static const ProjectSnapshot snapshot = [] {
    testing::TempDir folder;
    auto created = bundle::Bundle::create(folder.path() / "film.kelvo", "p1", "Feature");
    if (!created) std::abort();
    bench::fill(*created, bench::feature_size, bench::WithBudget::Yes);
    auto read = created->project_snapshot();
    if (!read) std::abort();
    return std::move(*read);
  }();
  return snapshot;
}

bundle::Bundle fresh_bundle() {
  auto created = bundle::Bundle::create_in_memory("p1", "Feature");
  if (!created) std::abort();
  return std::move(*created);
}

void RestoreFeatureBaseline(benchmark::State& state) {
  const ProjectSnapshot& snapshot = feature_snapshot();
  for (auto _ : state) {
    auto restored = live::bootstrap::restore(fresh_bundle(), snapshot);
    if (!restored) state.SkipWithError(to_string(restored.error()).c_str());
    benchmark::DoNotOptimize(restored);
  }
}

void ExecutorAppliesBaselineThenReads(benchmark::State& state) {
  const ProjectSnapshot& snapshot = feature_snapshot();
  const Command baseline = live::bootstrap::baseline_command(snapshot);
  for (auto _ : state) {
    bundle::Bundle bundle = fresh_bundle();
    auto applied = bundle.executor().apply(baseline, executor::HistorySource::Ui);
    if (!applied) state.SkipWithError(to_string(applied.error()).c_str());
    auto read = bundle.project_snapshot();
    benchmark::DoNotOptimize(read);
  }
}

constexpr std::size_t decoded_size = 33'554'432;

const std::string& encoded_asset() {
  static const std::string text = [] {
    std::vector<std::uint8_t> bytes(decoded_size);
    std::mt19937_64 random(7);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return text::encode_base64(bytes);
  }();
  return text;
}

void DecodeBase64Strict(benchmark::State& state) {
  const std::string& text = encoded_asset();
  for (auto _ : state) {
    auto decoded = text::decode_base64(text);
    if (!decoded || decoded->size() != decoded_size) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Into a new buffer each time, as the strict decoder returns one: on this
// size the first touch of fresh pages costs as much as the decoding.
void DecodeBase64OpenSsl(benchmark::State& state) {
  const std::string& text = encoded_asset();
  for (auto _ : state) {
    const auto out = std::make_unique_for_overwrite<unsigned char[]>(text.size() / 4 * 3);
    const int written =
        EVP_DecodeBlock(out.get(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (written < 0) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(RestoreFeatureBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ExecutorAppliesBaselineThenReads)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeBase64Strict)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeBase64OpenSsl)->Unit(benchmark::kMillisecond);

}  // namespace kelvo::store
