// The interface's project queries on the generated feature and series
// bundles on disk: the snapshot read beside one settings getter (both through
// App::invoke), the day-out-of-days grid of 1,000 elements over 150 shoot
// days, and a combined palette of 20 images. Figures only.
#include "core/text/base64.hpp"
#include "core/time/date_time_arithmetic.hpp"
#include "desktop/reports/dood.hpp"
#include "desktop/testing/test_app.hpp"
#include "production_generator.hpp"
#include "store/testing/images.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <vector>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

// A filled project on disk that lasts as long as the object. The constructor does all the work,
// and callers then open the project through folder().
class GeneratedBundle {
 public:
  explicit GeneratedBundle(const bench::ProductionSize& size) {
    auto bundle = store::bundle::Bundle::create(folder(), "p1", "Generated");
    if (!bundle) std::abort();
    bench::fill(*bundle, size, bench::WithBudget::Yes);
    // Closed before the constructor returns, so that an app opens a finished project from disk and
    // not one still held open here.
    if (!std::move(*bundle).close()) std::abort();
  }
  [[nodiscard]] fs::path folder() const { return dir_.path() / "generated.kelvo"; }

 private:
  // Held as a member so that the folder outlives the constructor; generated() keeps its objects in
  // statics, so theirs last until the program ends.
  store::testing::TempDir dir_;
};

// 0: the feature, 1: the series.
const GeneratedBundle& generated(std::int64_t which) {
  // Both projects are built on the first call, whichever one is asked for, and are then shared by
  // the benchmarks.
  static const GeneratedBundle feature(bench::feature_size);
  static const GeneratedBundle series(bench::series_size);
  return which == 0 ? feature : series;
}

// The app is opened once, outside the loop, so the time is that of the command and its JSON reply
// alone.
void invoke_repeatedly(benchmark::State& state, std::string_view command) {
  testing::TestApp app(generated(state.range(0)).folder(), true);
  for (auto _ : state) {
    const Reply reply = app.invoke(command);
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
    benchmark::DoNotOptimize(reply);
  }
}

void BM_ProjectSnapshot(benchmark::State& state) {
  invoke_repeatedly(state, "get_project_snapshot");
}
// UseRealTime reports wall-clock time, which would also count any wait on another thread.
BENCHMARK(BM_ProjectSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectDefaultsGetter(benchmark::State& state) {
  invoke_repeatedly(state, "get_project_defaults");
}
BENCHMARK(BM_ProjectDefaultsGetter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 150 days of one scene each; every element works three days in a row.
ProjectSnapshot dood_production() {
  ProjectSnapshot s;
  const Date first = *Date::from_calendar(2026, 1, 5);
  // Scene, day and strip share one index: strip t004 puts scene s004 on day d004, whose day_num is
  // 5. The strip is the only link from a scene to its day.
  for (int day = 0; day < 150; ++day) {
    const std::string id = fmt::format("s{:03}", day);
    s.scenes.emplace_back(id, Scene{});
    s.shoot_days.emplace_back(
        fmt::format("d{:03}", day),
        ShootDay{.day_num = static_cast<std::uint32_t>(day + 1), .date = *add_days(first, day)});
    s.strips.emplace_back(
        fmt::format("t{:03}", day),
        StripItem{.day_id = fmt::format("d{:03}", day), .kind = strip_kind::Scene{.scene_id = id}});
  }
  for (int element = 0; element < 1'000; ++element) {
    const std::string id = fmt::format("e{:04}", element);
    s.elements.emplace_back(id, Element{.category = "Cast", .name = id});
    for (int offset = 0; offset < 3; ++offset) {
      // The three scenes are seven apart and wrap at 150: element 0 is tagged in s000, s007 and
      // s014, element 145 in s145, s002 and s009. Elements reach a day only through these tags,
      // 3,000 in all.
      s.tags.push_back({.scene_id = fmt::format("s{:03}", (element + offset * 7) % 150),
                        .element_id = id,
                        .tag = {.quantity = 1}});
    }
  }
  return s;
}

void BM_DoodReport1000Elements150Days(benchmark::State& state) {
  const ProjectSnapshot snapshot = dood_production();
  for (auto _ : state) {
    // Both steps are timed, the inner call over the snapshot and the outer one on its result.
    auto report = reports::dood_report(kelvo::reports::dood(snapshot), false);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_DoodReport1000Elements150Days)->Unit(benchmark::kMillisecond);

void BM_CombinedPalette20Images(benchmark::State& state) {
  testing::TestApp app(generated(state.range(0)).folder(), true);
  std::vector<std::string> ids;
  for (std::uint8_t i = 0; i < 20; ++i) {
    // Each image is one flat colour that differs by i. The largest green value is 19 * 12 = 228;
    // from 22 images on, the product would overflow the byte and wrap.
    std::vector<store::testing::Rgba> pixels(
        std::size_t{640} * 480, store::testing::Rgba{i, static_cast<std::uint8_t>(i * 12), 200});
    const Reply reply =
        app.invoke("import_asset_bytes",
                   fmt::format(R"({{"filename":"ref{}.png","dataBase64":"{}"}})", i,
                               text::encode_base64(store::testing::png(640, 480, pixels))));
    if (!reply.ok) {
      // Stops before the timing, since a palette over fewer than 20 images would be a different
      // measurement.
      state.SkipWithError(reply.json.c_str());
      return;
    }
    // The reply is JSON text already, so it is joined into the arguments below without quoting:
    // replies A and B give {"assetIds":[A,B]}.
    ids.push_back(reply.json);
  }
  const std::string args = fmt::format(R"({{"assetIds":[{}]}})", fmt::join(ids, ","));
  for (auto _ : state) {
    const Reply reply = app.invoke("extract_combined_palette", args);
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_CombinedPalette20Images)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvo::desktop
