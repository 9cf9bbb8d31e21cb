// The project snapshot as the interface reads it, on a feature-sized bundle
// on disk (250 scenes, 1,500 elements, 40 shoot days, 60 people, 600 budget
// lines): through App::invoke (session lock, range check, JSON write, reply)
// against the floor of a bare snapshot read and JSON write of the same
// bundle. Figures only.
#include "core/json/json.hpp"
#include "core/time/date_time_arithmetic.hpp"
#include "desktop/app/app.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <future>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

constexpr int scene_count = 250;
constexpr int element_count = 1'500;
constexpr int day_count = 40;
constexpr int person_count = 60;
constexpr int line_count = 600;

Command feature_production() {
  std::vector<Command> commands;
  for (int i = 0; i < scene_count; ++i) {
    Scene scene;
    scene.script.number = fmt::format("{}", i + 1);
    scene.script.heading = fmt::format("INT. ROOM {} - DAY", i);
    scene.script.location = "ROOM";
    scene.script.length = PageLength{.eighths = 4};
    scene.script.blocks = {
        ScriptBlock{.text = "The crew waits for the light to change."},
        ScriptBlock{.kind = BlockKind::Character, .text = "DIRECTOR"},
        ScriptBlock{.kind = BlockKind::Dialogue, .text = "Again, from the top."}};
    scene.sort_key = i;
    commands.emplace_back(
        command::SetScene{.id = fmt::format("s{}", i), .value = std::move(scene)});
  }
  for (int i = 0; i < element_count; ++i) {
    commands.emplace_back(
        command::SetElement{.id = fmt::format("e{}", i),
                            .value = Element{.category = i % 10 == 0 ? "Cast" : "Props",
                                             .name = fmt::format("ELEMENT {}", i)}});
  }
  const auto first_day = Date::from_calendar(2026, 3, 2);
  for (int i = 0; i < day_count; ++i) {
    commands.emplace_back(
        command::SetShootDay{.id = fmt::format("d{}", i),
                             .value = ShootDay{.day_num = static_cast<std::uint32_t>(i + 1),
                                               .date = *add_days(*first_day, i),
                                               .unit = "Main"}});
  }
  for (int i = 0; i < person_count; ++i) {
    commands.emplace_back(command::SetPerson{.id = fmt::format("p{}", i),
                                             .value = Person{.name = fmt::format("Crew {}", i),
                                                             .dept = "Camera",
                                                             .role = "Operator",
                                                             .rate_cents = 50'000}});
  }
  commands.emplace_back(command::EditBudget{
      .edit = budget_edit::Account{
          {.id = "acct", .value = BudgetAccount{.code = "2000", .name = "Camera"}}}});
  for (int i = 0; i < line_count; ++i) {
    commands.emplace_back(command::EditBudget{
        .edit = budget_edit::Line{{.id = fmt::format("l{}", i),
                                   .value = BudgetLine{.account_id = "acct",
                                                       .description = fmt::format("Line {}", i),
                                                       .quantity_hundredths = 100,
                                                       .rate_cents = 10'000 + i}}}});
  }
  return Command{command::Batch{.commands = std::move(commands)}};
}

class FeatureBundle {
 public:
  FeatureBundle() {
    auto bundle = store::bundle::Bundle::create(folder(), "feature", "Feature Film");
    if (!bundle) abort_with(store::to_string(bundle.error()));
    auto applied =
        bundle->executor().apply(feature_production(), store::executor::HistorySource::Ui);
    if (!applied) abort_with(store::to_string(applied.error()));
    if (!std::move(*bundle).close()) abort_with("closing the bundle");
  }
  [[nodiscard]] fs::path folder() const { return dir_.path() / "feature.kelvo"; }

 private:
  static void abort_with(std::string_view what) {
    fmt::print(stderr, "feature bundle: {}\n", what);
    std::abort();
  }
  store::testing::TempDir dir_;
};

const FeatureBundle& feature() {
  static const FeatureBundle bundle;
  return bundle;
}

void BM_SnapshotThroughInvoke(benchmark::State& state) {
  testing::TestApp app(feature().folder(), true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Reply reply = app.invoke("get_project_snapshot");
    if (!reply.ok) state.SkipWithError(reply.json.c_str());
    bytes = reply.json.size();
    benchmark::DoNotOptimize(reply);
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
// Real time: the call runs on a task thread, not the calling one.
BENCHMARK(BM_SnapshotThroughInvoke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SnapshotBareReadAndWrite(benchmark::State& state) {
  auto bundle = store::bundle::Bundle::open(feature().folder());
  if (!bundle) {
    state.SkipWithError(store::to_string(bundle.error()).c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto snapshot = bundle->project_snapshot();
    if (!snapshot) state.SkipWithError(store::to_string(snapshot.error()).c_str());
    const std::string text = json::to_text(*snapshot);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotBareReadAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvo::desktop
