#include "core/field_capture/scheduling.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo {
namespace {

StripItem on_day(std::optional<std::string> day, StripKind kind) {
  return {.day_id = std::move(day), .kind = std::move(kind)};
}

TEST(SceneIsScheduled, NeedsALiveSceneAndASceneStripOnThatDay) {
  const json::Keyed<Scene> scenes = {
      {"sc1", {}},
      {"sc2", {}},
      {"omitted-status", {.status = SceneStatus::Omitted}},
      {"omitted-script", {.script = {.omitted = true}}},
      {"boneyard", {}},
      {"twice", {}},
  };
  const json::Keyed<StripItem> strips = {
      {"a", on_day("d1", strip_kind::Scene{"sc1"})},
      {"b", on_day("d2", strip_kind::Scene{"sc2"})},
      {"c", on_day("d1", strip_kind::Scene{"omitted-status"})},
      {"d", on_day("d1", strip_kind::Scene{"omitted-script"})},
      {"e", on_day(std::nullopt, strip_kind::Scene{"boneyard"})},
      {"f", on_day("d1", strip_kind::Scene{"ghost"})},
      {"g", on_day("d1", strip_kind::Scene{"twice"})},
      {"h", on_day("d3", strip_kind::Scene{"twice"})},
      {"i", on_day("d1", strip_kind::Scene{"twice"})},
      {"j", on_day("d4", strip_kind::DayBreak{})},
      {"k", on_day("d4", strip_kind::Banner{.label = "sc1"})},
  };
  struct Case {
    std::string_view day, scene;
    bool scheduled;
  };
  const Case cases[] = {
      {"d1", "sc1", true},
      {"d2", "sc1", false},  // on another day only
      {"d2", "sc2", true},
      {"d1", "omitted-status", false},
      {"d1", "omitted-script", false},
      {"d1", "boneyard", false},
      {"d1", "ghost", false},  // a strip names it, but no scene does
      {"d1", "twice", true},
      {"d3", "twice", true},
      {"d4", "sc1", false},  // banners and day breaks place nothing
      {"D1", "sc1", false},  // exact bytes
      {"d1 ", "sc1", false},
      {"d1", "SC1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene_is_scheduled(scenes, strips, c.day, c.scene), c.scheduled)
        << c.day << " / " << c.scene;
  }
  EXPECT_FALSE(scene_is_scheduled({}, strips, "d1", "sc1"));
  EXPECT_FALSE(scene_is_scheduled(scenes, {}, "d1", "sc1"));
}

TEST(SceneIsScheduled, AnyLiveEntryOfARepeatedSceneIdCounts) {
  const json::Keyed<Scene> scenes = {{"sc", {.status = SceneStatus::Omitted}}, {"sc", {}}};
  const json::Keyed<StripItem> strips = {{"a", on_day("d1", strip_kind::Scene{"sc"})}};
  EXPECT_TRUE(scene_is_scheduled(scenes, strips, "d1", "sc"));
}

}  // namespace
}  // namespace kelvo
