// The boneyard auto-scheduler on a production whose scenes all wait in the
// boneyard: 500 (a feature) and 5,000 (a series) scenes over 40 locations.

#include "core/planners/auto_schedule.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Every field is derived from the index, so the same scene_count gives the same snapshot and runs
// stay comparable.
kelvo::ProjectSnapshot boneyard_production(int scene_count) {
  constexpr int location_count = 40;
  kelvo::ProjectSnapshot snapshot;
  for (int l = 0; l < location_count; ++l) {
    snapshot.locations.emplace_back("loc-" + std::to_string(l), kelvo::Location{});
  }
  for (int i = 0; i < scene_count; ++i) {
    kelvo::Scene scene{.sort_key = static_cast<std::uint32_t>(i),
                       .location_id = "loc-" + std::to_string(i % location_count)};
    // Lengths cycle through 1 to 12 eighths and are never zero: scene 11 gets 12, scene 12 starts
    // again at 1.
    scene.script.length.eighths = 1 + static_cast<std::uint32_t>(i % 12);
    // Night falls on every third scene; 40 is not a multiple of 3, so each location gets both Day
    // and Night scenes at the benchmarked sizes.
    scene.script.time_of_day = i % 3 == 0 ? kelvo::TimeOfDay::Night : kelvo::TimeOfDay::Day;
    const std::string id = "scene-" + std::to_string(i);
    snapshot.scenes.emplace_back(id, std::move(scene));
    if (i % 2 == 0) {  // half already hold a boneyard strip
      // Positions follow the scene index, so they rise but skip the odd numbers: 0, 2, 4.
      snapshot.strips.emplace_back(
          "strip-" + std::to_string(i),
          kelvo::StripItem{.position = static_cast<std::uint32_t>(i),
                           .kind = kelvo::strip_kind::Scene{.scene_id = id}});
    }
  }
  return snapshot;
}

void BM_AutoScheduleBoneyard(benchmark::State& state) {
  // Built before the loop so that only planning is timed.
  const auto snapshot = boneyard_production(static_cast<int>(state.range(0)));
  const auto start = *kelvo::Date::from_calendar(2026, 1, 5);
  for (auto _ : state) {
    auto plan = kelvo::auto_schedule::boneyard(snapshot, std::nullopt, start);
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(BM_AutoScheduleBoneyard)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
