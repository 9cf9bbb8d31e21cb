#include "core/model/shot.hpp"

#include "core/production/shot_details.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

std::string shot_json(std::string_view sort_key, std::string_view tail = "") {
  return R"({"scene_id":"s1","code":"1A","sort_key":)" + std::string(sort_key) +
         R"(,"framing":"WS","angle":"Eye","movement":"Static","camera_label":"A","setup_minutes":20,"shoot_minutes":15,"status":"")" +
         std::string(tail) + R"(,"notes":""})";
}

OffsetDateTime at(std::string_view text) {
  const auto parsed = parse_offset_date_time(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(OffsetDateTime{});
}

TEST(ShotJson, OptionalFieldsAreWrittenAsNull) {
  EXPECT_EQ(
      round_trip<Shot>(shot_json("3", R"(,"subject":"x","lens_mm":35)")),
      R"({"scene_id":"s1","code":"1A","sort_key":3,"framing":"WS","angle":"Eye","movement":"Static",)"
      R"("lens_mm":35.0,"sensor_id":null,"camera_label":"A","setup_minutes":20,"shoot_minutes":15,)"
      R"("status":"","captured_at":null,"storyboard_asset_id":null,"notes":""})");
  struct Case {
    std::string json;
    std::string_view error;
  };
  const Case cases[] = {
      {shot_json("4294967295"), "read without error"},
      {shot_json("4294967296"), "invalid value: integer `4294967296`, expected u32"},
      {shot_json("-1"), "invalid value: integer `-1`, expected u32"},
      {shot_json("1.5"), "invalid type: floating point `1.5`, expected u32"},
      {shot_json("1.0"), "invalid type: floating point `1.0`, expected u32"},
      {shot_json("1", R"(,"captured_at":"2025-03-14T09:00:00Z")"),
       "a character literal was not valid"},
      {R"({"scene_id":"s1","code":"1A","sort_key":1,"framing":"","angle":"","movement":"","camera_label":"","setup_minutes":0,"shoot_minutes":0,"status":""})",
       "missing field `notes`"},
      {R"({"scene_id":"s1","code":"1A","sort_key":1,"framing":"","angle":"","movement":"","camera_label":"","setup_minutes":0,"shoot_minutes":0,"notes":""})",
       "missing field `status`"},
      {R"(["s1","1A",1,"","","",null,null,"",0,0,"",null,null])",
       "invalid length 14, expected struct Shot with 15 elements"},
      {R"(["s1","1A",1,"","","",null,null,"",0,0,"",null,null,""])", "read without error"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<Shot>(c.json), c.error) << c.json;
  EXPECT_EQ(json::testing::text_error<Shot>(shot_json("1", R"(,"notes":"")")).substr(0, 23),
            "duplicate field `notes`");
}

TEST(ShotCapture, KeepsTheFirstCaptureTime) {
  Shot shot{.status = "Planned"};
  shot.mark_captured(at("2025-03-14 09:41:07.25 +01:00:00"));
  EXPECT_EQ(shot.status, "Shot");
  ASSERT_TRUE(shot.captured_at);
  EXPECT_EQ(text_form(*shot.captured_at), "2025-03-14 09:41:07.25 +01:00:00");
  shot.status = "Reshoot";
  shot.mark_captured(at("2025-03-15 10:00:00.0 +00:00:00"));
  EXPECT_EQ(shot.status, "Shot");
  EXPECT_EQ(text_form(*shot.captured_at), "2025-03-14 09:41:07.25 +01:00:00");
}

TEST(ShotEquality, CaptureTimesCompareAsInstants) {
  const Shot utc{.captured_at = at("2025-03-14 08:41:07.25 +00:00:00")};
  const Shot paris{.captured_at = at("2025-03-14 09:41:07.25 +01:00:00")};
  EXPECT_EQ(utc, paris);
  EXPECT_NE(utc, Shot{});
}

TEST(ShotDetailsJson, BothKeysRequired) {
  EXPECT_EQ(value_error<ShotDetails>(R"({"subject":"Anna"})"), "missing field `lens_text`");
  EXPECT_EQ(round_trip<ShotDetails>(R"(["Anna","35mm"])"),
            R"({"subject":"Anna","lens_text":"35mm"})");
}

}  // namespace
}  // namespace kelvo
