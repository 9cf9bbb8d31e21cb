#include "core/model/scene.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_error;
using json::testing::value_error;

constexpr std::string_view script_json =
    R"({"number":"1","heading":"EXT. PIER - NIGHT","int_ext":"Exterior","location":"PIER",)"
    R"("time_of_day":"Night","length":{"eighths":3,"manual":true},"omitted":false,)"
    R"("revision_color":null,"blocks":[]})";

std::string scene_with(std::string_view tail) {
  return R"({"script":)" + std::string(script_json) + R"(,"sort_key":1,"synopsis":"")" +
         std::string(tail) + "}";
}

TEST(SceneJson, SchedulingFieldsAreLeftOutAtTheirDefaults) {
  struct Case {
    std::string tail;
    std::string_view written_tail;
  };
  const Case cases[] = {
      {R"(,"status":"Unchanged")", R"(,"script_day":null,"location_id":null,"status":"Unchanged")"},
      {R"(,"status":"Added","unit":"Main","is_cover_set":false,"notes":[1,2])",
       R"(,"script_day":null,"location_id":null,"status":"Added")"},
      {R"(,"status":{"Omitted":null},"is_cover_set":true,"episode":"E1","unit":"main")",
       R"(,"script_day":null,"location_id":null,"status":"Omitted","is_cover_set":true,"episode":"E1","unit":"main")"},
      {R"(,"status":"Modified","unit":"Main ","episode":null)",
       R"(,"script_day":null,"location_id":null,"status":"Modified","unit":"Main ")"},
      {R"(,"status":"Modified","unit":"","script_day":"D2","location_id":"loc")",
       R"(,"script_day":"D2","location_id":"loc","status":"Modified","unit":"")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(round_trip<Scene>(scene_with(c.tail)), scene_with(c.written_tail)) << c.tail;
  }
}

TEST(SceneJson, RefusalsFollowTheReaderWording) {
  struct Case {
    std::string json;
    std::string_view error;
  };
  const Case cases[] = {
      {scene_with(""), "missing field `status`"},
      {scene_with(R"(,"status":"omitted")"),
       "unknown variant `omitted`, expected one of `Unchanged`, `Modified`, `Added`, `Omitted`"},
      {scene_with(R"(,"status":"Added","unit":null)"), "invalid type: null, expected a string"},
      {R"({"script":)" + std::string(script_json) +
           R"(,"sort_key":-1,"synopsis":"","status":"Added"})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"script":)" + std::string(script_json) +
           R"(,"sort_key":4294967296,"synopsis":"","status":"Added"})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"script":)" + std::string(script_json) +
           R"(,"sort_key":1.5,"synopsis":"","status":"Added"})",
       "invalid type: floating point `1.5`, expected u32"},
      {"[]", "invalid length 0, expected struct Scene with 9 elements"},
      {"[" + std::string(script_json) + R"(,1,""])",
       "invalid length 3, expected struct Scene with 9 elements"},
      {"[" + std::string(script_json) + R"(,1,"",null,null])",
       "invalid length 5, expected struct Scene with 9 elements"},
      {"[" + std::string(script_json) + R"(,1,"",null,null,"Added",false,null,"Main",0])",
       "invalid length 10, expected fewer elements in array"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<Scene>(c.json), c.error) << c.json;
  EXPECT_EQ(text_error<Scene>(scene_with(R"(,"synopsis":"x","status":"Added")")),
            "duplicate field `synopsis` at line 1 column 240");
}

TEST(SceneJson, PositionalFormDefaultsTheSchedulingFields) {
  const auto scene = json::from_text<Scene>("[" + std::string(script_json) +
                                            R"(,4294967295,"s",null,null,"Omitted"])");
  ASSERT_TRUE(scene) << json::to_string(scene.error());
  EXPECT_EQ(scene->sort_key, 4294967295u);
  EXPECT_EQ(scene->unit, "Main");
  EXPECT_FALSE(scene->is_cover_set);
  EXPECT_FALSE(scene->episode);
  // Status and screenplay flag may disagree here; the edit checks refuse that.
  EXPECT_FALSE(scene->script.omitted);
}

TEST(MainUnit, OnlyTheExactTextIsMain) {
  EXPECT_EQ(main_unit(), "Main");
  EXPECT_TRUE(is_main_unit("Main"));
  EXPECT_FALSE(is_main_unit("main"));
  EXPECT_FALSE(is_main_unit("Main "));
  EXPECT_FALSE(is_main_unit(""));
}

}  // namespace
}  // namespace kelvo
