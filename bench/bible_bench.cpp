// The production bible of the generated feature (250 scenes, 40 shoot days,
// 1,500 budget lines; every day at one location with its nearest hospital)
// through App::invoke on a bundle on disk, beside the same members produced
// one after another. The export reports the most heap it holds at once
// (`peak_MiB`; there are no receipts), the largest typesetting child
// (`child_MiB`, its peak resident set) and the longest wait of a second
// thread that takes the session lock over and over while the export runs
// (`session_lock_ms`: what the export's hold of the lock costs another
// command). Figures only.
#include "desktop/finance/bible/render.hpp"
#include "desktop/ipc/render_asset.hpp"
#include "desktop/output/pdf_export.hpp"
#include "desktop/testing/test_app.hpp"
#include "heap_peak.hpp"
#include "production_generator.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void must(bool ok, std::string_view what) {
  if (ok) return;
  fmt::print(stderr, "bible bench: {}\n", what);
  std::abort();
}

class FeatureBundle {
 public:
  FeatureBundle() {
    auto bundle = store::bundle::Bundle::create(folder(), "p1", "Feature");
    must(bundle.has_value(), "create");
    bench::fill(*bundle, bench::feature_size, bench::WithBudget::Yes);
    std::vector<Command> placed{
        Command{command::SetLocation{.id = "stage",
                                     .value = Location{.name = "Stage 4",
                                                       .hospital_name = "County General",
                                                       .hospital_address = "1 Hospital Way",
                                                       .hospital_phone = "555-0100"}}}};
    auto snapshot = bundle->project_snapshot();
    must(snapshot.has_value(), "snapshot");
    for (auto [id, day] : snapshot->shoot_days) {
      day.location_id = "stage";
      placed.emplace_back(command::SetShootDay{.id = id, .value = day});
    }
    const auto applied = bundle->executor().apply(
        Command{command::Batch{.commands = std::move(placed)}}, store::executor::HistorySource::Ui);
    must(applied.has_value(), "placing the days");
    must(std::move(*bundle).close().has_value(), "close");
  }
  [[nodiscard]] fs::path folder() const { return dir_.path() / "feature.kelvo"; }
  [[nodiscard]] fs::path target() const { return dir_.path() / "bible.zip"; }

 private:
  store::testing::TempDir dir_;
};

const FeatureBundle& feature() {
  static const FeatureBundle bundle;
  return bundle;
}

double child_peak_mib() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_FeatureBibleThroughInvoke(benchmark::State& state) {
  testing::TestApp app(feature().folder(), true);
  const std::string args = fmt::format(R"({{"path":"{}"}})", feature().target().string());
  double longest_wait_ms = 0;
  std::size_t peak = 0;
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    fs::remove(feature().target());
    std::atomic<bool> done = false;
    std::jthread probe([&] {
      while (!done.load()) {
        const auto asked = Clock::now();
        { const auto session = app.app().lock_session(); }
        const std::chrono::duration<double, std::milli> waited = Clock::now() - asked;
        longest_wait_ms = std::max(longest_wait_ms, waited.count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    Reply reply;
    peak = bench::heap_peak_bytes([&] { reply = app.invoke("export_production_bible", args); });
    done = true;
    probe.join();
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
    bytes = fs::file_size(feature().target());
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["child_MiB"] = child_peak_mib();
  state.counters["session_lock_ms"] = longest_wait_ms;
  state.counters["zip_MiB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_FeatureBibleThroughInvoke)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The same snapshot, document set and members, one member at a time.
void BM_FeatureBibleMembersOneAfterAnother(benchmark::State& state) {
  auto bundle = store::bundle::Bundle::open(feature().folder());
  must(bundle.has_value(), "open");
  auto snapshot = bundle->project_snapshot();
  must(snapshot.has_value(), "snapshot");
  auto shared = std::make_shared<SharedBundle>(std::move(*bundle));
  const pdf::AssetReader images = [shared](std::string_view id) {
    return read_render_asset(*shared, id);
  };
  const pdf::Project documents = pdf::Project::make(*snapshot);
  for (auto _ : state) {
    const auto archive = finance::bible::render(*snapshot, {}, documents, images, 1);
    if (!archive) state.SkipWithError(archive.error().c_str());
    benchmark::DoNotOptimize(archive);
  }
}
BENCHMARK(BM_FeatureBibleMembersOneAfterAnother)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace kelvo::desktop
