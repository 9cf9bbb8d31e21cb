// Reading and writing a feature-length screenplay (250 scenes, ~120 pages)
// through the JSON codec, as text and as parsed values.

#include "core/json/json.hpp"
#include "core/model/scene.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using kelvo::BlockKind;

// The content is fixed, so every benchmark here works on equal scenes. Each scene has one heading
// and 6 x 3 further blocks, 19 in all, which makes 4,750 blocks and 1,500 revisions.
std::vector<kelvo::Scene> feature_screenplay() {
  constexpr int scene_count = 250;
  std::vector<kelvo::Scene> scenes;
  for (int i = 0; i < scene_count; ++i) {
    kelvo::ScriptScene script{
        .number = std::to_string(i + 1),
        .heading = "INT. HARBOUR OFFICE - NIGHT",
        .int_ext = kelvo::InteriorExterior::Interior,
        .location = "HARBOUR OFFICE",
        .time_of_day = kelvo::TimeOfDay::Night,
        .length = {.eighths = 4, .manual = false},  // 250 x 4/8 = 125 pages
    };
    script.blocks.push_back({.kind = BlockKind::Heading, .text = script.heading});
    for (int line = 0; line < 6; ++line) {
      // The quotation marks inside the text make the codec escape on writing and unescape on
      // reading.
      script.blocks.push_back(
          {.kind = BlockKind::Action,
           .text =
               "Rain lashes the windows. MARA crosses to the desk, \"listening\" for the boat."});
      script.blocks.push_back({.kind = BlockKind::Character, .text = "MARA"});
      script.blocks.push_back({.kind = BlockKind::Dialogue,
                               .text = "If it isn't in by midnight, we call the coastguard.",
                               .revisions = {{.start = 3, .end = 12, .color = "Blue"}}});
    }
    // The script is moved from, so its blocks must be complete by here. Script days change every
    // ten scenes, D1 for scenes 0 to 9 up to D25 for the last; locations repeat after twelve, so
    // scene 13 gets loc-1.
    scenes.push_back({.script = std::move(script),
                      .sort_key = static_cast<std::uint32_t>(i),
                      .synopsis = "Mara waits for the boat.",
                      .script_day = "D" + std::to_string(i / 10 + 1),
                      .location_id = "loc-" + std::to_string(i % 12)});
  }
  return scenes;
}

void WriteScreenplayText(benchmark::State& state) {
  const auto scenes = feature_screenplay();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = kelvo::json::to_text(scenes);
    // The same for each iteration, so the last size times the iterations is the total written.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(WriteScreenplayText);

// Goes from text to typed scenes in one call. Compare it with the sum of the two benchmarks below,
// which take the same content through a parsed value in two steps.
void ReadScreenplayText(benchmark::State& state) {
  const std::string text = kelvo::json::to_text(feature_screenplay());
  for (auto _ : state) {
    auto scenes = kelvo::json::from_text<std::vector<kelvo::Scene>>(text);
    benchmark::DoNotOptimize(scenes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(ReadScreenplayText);

// Reads the same text as ReadScreenplayText but stops at the untyped value, so the two byte rates
// can be compared.
void ParseScreenplayValue(benchmark::State& state) {
  const std::string text = kelvo::json::to_text(feature_screenplay());
  for (auto _ : state) {
    auto value = kelvo::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(ParseScreenplayValue);

// The value is made once before the loop, so no text is parsed in the timed part. There is no byte
// rate, as the input is not text.
void ReadScreenplayFromValue(benchmark::State& state) {
  const auto value = kelvo::json::to_value(feature_screenplay());
  for (auto _ : state) {
    auto scenes = kelvo::json::from_value<std::vector<kelvo::Scene>>(value);
    benchmark::DoNotOptimize(scenes);
  }
}
BENCHMARK(ReadScreenplayFromValue);

}  // namespace
