#include "core/av/av_script.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_message;
using json::testing::value_error;

struct Fixture {
  json::Keyed<Scene> scenes;
  json::Keyed<AvRow> rows;

  void scene(std::string id, std::uint32_t sort_key, SceneStatus status = SceneStatus::Unchanged,
             bool omitted = false) {
    scenes.emplace_back(
        std::move(id),
        Scene{.script = {.omitted = omitted}, .sort_key = sort_key, .status = status});
  }
  void row(std::string id, std::string scene_id, std::uint32_t sort_key, std::uint32_t seconds) {
    rows.emplace_back(
        std::move(id),
        AvRow{.scene_id = std::move(scene_id), .sort_key = sort_key, .duration_seconds = seconds});
  }
};

// "scene: row row | scene: ..." and the total, for readable failures.
std::string outline(const AvScript& script) {
  std::string out;
  for (const AvScene& scene : script.scenes) {
    out += scene.scene_id + ":";
    for (const auto& [id, row] : scene.rows) out += " " + id;
    out += " (" + std::to_string(scene.total_duration_seconds) + ") | ";
  }
  return out + std::to_string(script.total_duration_seconds);
}

TEST(AvScript, ListsLiveScenesInScriptOrderWithTheirRowsSorted) {
  Fixture f;
  f.scene("S2", 1);
  f.scene("S10", 1);
  f.scene("A", 0);
  f.scene("a", 0);
  f.scene("S1A", 3);
  f.scene("S1", 3);
  f.scene("gone", 0, SceneStatus::Omitted);
  f.scene("cut", 0, SceneStatus::Modified, true);
  f.row("r9", "S2", 1, 10);
  f.row("r10", "S2", 1, 20);
  f.row("r0", "S2", 0, 5);
  f.row("x", "gone", 0, 100);
  f.row("y", "cut", 0, 100);
  f.row("z", "nowhere", 0, 100);
  EXPECT_EQ(outline(av_script(f.scenes, f.rows)),
            "A: (0) | a: (0) | S10: (0) | S2: r0 r10 r9 (35) | S1: (0) | S1A: (0) | 35");
}

TEST(AvScript, TotalsDoNotWrapAtThirtyTwoBits) {
  Fixture f;
  f.scene("s", 0);
  f.scene("t", 1);
  for (const char* id : {"a", "b", "c"}) f.row(id, "s", 0, 4294967295u);
  f.row("d", "t", 0, 4294967295u);
  const AvScript script = av_script(f.scenes, f.rows);
  ASSERT_EQ(script.scenes.size(), 2u);
  EXPECT_EQ(script.scenes[0].total_duration_seconds, std::uint64_t{3} * 4294967295u);
  EXPECT_EQ(script.total_duration_seconds, std::uint64_t{4} * 4294967295u);
}

TEST(AvScript, WithoutScenesIsEmptyWhateverTheRows) {
  Fixture f;
  f.row("r", "s", 0, 60);
  EXPECT_EQ(av_script(f.scenes, f.rows), AvScript{});
  EXPECT_EQ(json::to_text(av_script(f.scenes, f.rows)),
            R"({"scenes":[],"total_duration_seconds":0})");
}

TEST(AvScript, WritesRowsAsIdRecordPairs) {
  Fixture f;
  f.scene("s", 0);
  f.row("r1", "s", 0, 12);
  EXPECT_EQ(
      json::to_text(av_script(f.scenes, f.rows)),
      R"({"scenes":[{"scene_id":"s","rows":[["r1",{"scene_id":"s","sort_key":0,"video_text":"",)"
      R"("audio_text":"","duration_seconds":12,"shot_id":null,"notes":""}]],)"
      R"("total_duration_seconds":12}],"total_duration_seconds":12})");
}

TEST(AvRowJson, ReadsBothFormsWithShotIdOptional) {
  struct Case {
    std::string_view text;
    std::string_view error;  // empty: reads and writes `written`
  };
  constexpr std::string_view written =
      R"({"scene_id":"s","sort_key":1,"video_text":"V","audio_text":"A","duration_seconds":5,"shot_id":null,"notes":""})";
  const Case cases[] = {
      {R"({"scene_id":"s","sort_key":1,"video_text":"V","audio_text":"A","duration_seconds":5,"notes":"","x":[]})",
       ""},
      {R"({"scene_id":"s","sort_key":1,"video_text":"V","audio_text":"A","duration_seconds":5,"shot_id":null,"notes":""})",
       ""},
      {R"(["s",1,"V","A",5,null,""])", ""},
      {R"(["s",1,"V","A",5,null])", "invalid length 6, expected struct AvRow with 7 elements"},
      {R"({"scene_id":"s","sort_key":1,"video_text":"V","audio_text":"A","duration_seconds":5})",
       "missing field `notes`"},
      {R"({"scene_id":"s","sort_key":1,"video_text":"V","audio_text":"A","duration_seconds":-1,"notes":""})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"scene_id":"s","sort_key":1,"video_text":"V","audio_text":"A","duration_seconds":1.5,"notes":""})",
       "invalid type: floating point `1.5`, expected u32"},
      {R"({"scene_id":"s","sort_key":1,"video_text":"V","audio_text":"A","duration_seconds":4294967296,"notes":""})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"scene_id":"s","sort_key":"1","video_text":"V","audio_text":"A","duration_seconds":1,"notes":""})",
       "invalid type: string \"1\", expected u32"},
      {"true", "invalid type: boolean `true`, expected struct AvRow"},
  };
  for (const Case& c : cases) {
    if (c.error.empty()) {
      EXPECT_EQ(round_trip<AvRow>(c.text), written) << c.text;
    } else {
      EXPECT_EQ(text_message<AvRow>(c.text), c.error) << c.text;
      EXPECT_EQ(value_error<AvRow>(c.text), c.error) << c.text;
    }
  }
  EXPECT_EQ(value_error<AvRow>(R"(["s",1,"V","A",5,null,"",1])"),
            "invalid length 8, expected fewer elements in array");
  EXPECT_NE(AvRow{.notes = "a"}, AvRow{.notes = "b"});
}

}  // namespace
}  // namespace kelvo
