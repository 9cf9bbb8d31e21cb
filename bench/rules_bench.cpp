// Laying out a feature-length screenplay: 250 scenes of action and
// dialogue, grown until it fills 120 pages, with revision marks and a
// little non-ASCII text so wrapping decodes real UTF-8.
#include "core/rules/pagination.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

constexpr int scene_count = 250;
constexpr std::uint32_t target_pages = 120;

constexpr std::string_view words[] = {
    "the",       "door",     "opens", "and", "Mar\u00EDa", "steps",       "into",
    "a",         "corridor", "lit",   "by",  "flickering", "fluorescent", "tubes;",
    "somewhere", "behind",   "her",   "a",   "radio",      "plays",
};

std::string sentence(int seed, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    if (i > 0) out += ' ';
    // The step of 3 shares no factor with the 20 words, so a sentence uses every entry once before
    // it repeats. Seed 1 starts at index 7 and continues with 10 and 13: "a by tubes;".
    out += words[static_cast<std::size_t>(seed * 7 + i * 3) % std::size(words)];
  }
  return out + ".";
}

ScriptScene scene(int number, int exchanges) {
  ScriptScene s{.heading = fmt::format("INT. CORRIDOR {} - NIGHT", number)};
  s.blocks.push_back({.kind = BlockKind::Heading, .text = s.heading});
  s.blocks.push_back({.kind = BlockKind::Action,
                      .text = sentence(number, 40) + "\n" + sentence(number + 1, 25),
                      .revisions = {{.start = 10, .end = 40, .color = "Blue"}}});
  // Speakers alternate, every third exchange has a parenthetical, and speeches run from 14 to 18
  // words, so line wrapping varies.
  for (int e = 0; e < exchanges; ++e) {
    s.blocks.push_back({.kind = BlockKind::Character, .text = e % 2 == 0 ? "MAR\u00CDA" : "TOM"});
    if (e % 3 == 0)
      s.blocks.push_back({.kind = BlockKind::Parenthetical, .text = "(quietly, not looking up)"});
    s.blocks.push_back({.kind = BlockKind::Dialogue, .text = sentence(number + e, 14 + e % 5)});
  }
  return s;
}

// `extra` exchanges of dialogue spread over the scenes, on top of one to
// three each.
std::vector<ScriptScene> script_with(int extra) {
  std::vector<ScriptScene> scenes;
  for (int n = 1; n <= scene_count; ++n) {
    // The remainder goes to the first scenes, so exactly `extra` exchanges are added: 260 gives
    // scenes 1 to 10 two each and the others one.
    const int added = extra / scene_count + (n <= extra % scene_count ? 1 : 0);
    scenes.push_back(scene(n, 1 + n % 3 + added));
  }
  return scenes;
}

std::uint32_t pages_of(const std::vector<ScriptScene>& scenes) {
  // The page of the last line of the last scene; both lists must be non-empty.
  return paginate(scenes).back().back().page.number;
}

// The fewest added exchanges that fill the target: pages only grow with them.
std::vector<ScriptScene> feature_script() {
  int low = 0;
  int high = 8 * scene_count;
  // Binary search for the lowest count that reaches the target, at most 11 layouts for 0 to 2,000.
  // `middle` stays below `high`, so 2,000 itself is never tried and is what comes back if no
  // smaller count is enough.
  while (low < high) {
    const int middle = (low + high) / 2;
    if (pages_of(script_with(middle)) >= target_pages) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return script_with(low);
}

void BM_PaginateFeatureScript(benchmark::State& state) {
  // Built before the loop, so the search and its trial layouts are not timed.
  const std::vector<ScriptScene> scenes = feature_script();
  std::size_t lines = 0;
  std::uint32_t pages = 0;
  for (auto _ : state) {
    const auto result = paginate(scenes);
    benchmark::DoNotOptimize(result.data());
    // Reset on each pass, because the rate counter below multiplies one pass's lines by the number
    // of iterations itself.
    lines = 0;
    for (const auto& scene_lines : result) lines += scene_lines.size();
    pages = result.back().back().page.number;
  }
  state.counters["scenes"] = static_cast<double>(scenes.size());
  state.counters["pages"] = pages;
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PaginateFeatureScript)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo
