#include "core/field_capture/field_edit.hpp"

#include "core/field_capture/dpr_patch.hpp"
#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_error;
using json::testing::value_error;

struct Case {
  std::string_view text;
  std::string_view outcome;  // written text, or "error: " and the refusal
};

TEST(FieldEditJson, ReadsEachVariantAndWritesEveryKey) {
  const Case cases[] = {
      {R"({"Shot":{"shoot_day_id":"d1","shot_id":"s1","captured_at":"2025-03-14 10:00:00.0 +00:00:00"}})",
       R"({"Shot":{"shoot_day_id":"d1","shot_id":"s1","captured_at":"2025-03-14 10:00:00.0 +00:00:00","elapsed_seconds":null}})"},
      {R"({"Shot":["d1","s1","2025-03-14 10:00:00.0 +00:00:00",null]})",
       R"({"Shot":{"shoot_day_id":"d1","shot_id":"s1","captured_at":"2025-03-14 10:00:00.0 +00:00:00","elapsed_seconds":null}})"},
      {R"({"ScoutPhoto":{"location_id":"L1","asset_id":"a1"}})",
       R"({"ScoutPhoto":{"location_id":"L1","asset_id":"a1","value":null}})"},
      {R"({"ScoutPhoto":{"location_id":"L1","asset_id":"a1","value":{"latitude":52,"longitude":-1.5,)"
       R"("compass_heading":0,"captured_at":"2025-03-14 10:00:00.0 +01:00:00"}}})",
       R"({"ScoutPhoto":{"location_id":"L1","asset_id":"a1","value":{"latitude":52.0,"longitude":-1.5,)"
       R"("compass_heading":0.0,"captured_at":"2025-03-14 10:00:00.0 +01:00:00"}}})"},
      {R"({"Take":{"shoot_day_id":"d1","take_id":"t1","note":"skipped","value":{"shot_id":"s1","take_num":1,)"
       R"("camera_roll":"","sound_roll":"","circled":false,"duration_sec":3,"notes":"",)"
       R"("recorded_at":"2025-03-14 10:00:00.0 +00:00:00","also":"skipped"}}})",
       R"({"Take":{"shoot_day_id":"d1","take_id":"t1","value":{"shot_id":"s1","take_num":1,)"
       R"("camera_roll":"","sound_roll":"","lens_mm":null,"circled":false,"duration_sec":3,"notes":"",)"
       R"("continuity_asset_ids":[],"recorded_at":"2025-03-14 10:00:00.0 +00:00:00"}}})"},
      {R"({"Dpr":{"shoot_day_id":"d1","patch":{}}})",
       R"({"Dpr":{"shoot_day_id":"d1","patch":{"call":null,"first_shot":null,"meal_1":null,)"
       R"("meal_2":null,"pushed_scene_ids":[],"wrap":null}}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<FieldEdit>(c.text), c.outcome) << c.text;
}

TEST(FieldEditJson, TextRefusalsFollowTheEnumerationRules) {
  const Case cases[] = {
      {R"("shot")",
       "unknown variant `shot`, expected one of `Shot`, `Take`, `Dpr`, `ScoutPhoto` at line 1 "
       "column 6"},
      {R"({"Shot":{"shoot_day_id":"d","shot_id":"s","captured_at":"2025-03-14 10:00:00.0 +00:00:00"},"Take":{}})",
       "expected value at line 1 column 90"},
      {"{}", "expected value at line 1 column 2"},
      {R"({"Shot":["d1","s1","2025-03-14 10:00:00.0 +00:00:00"]})",
       "invalid length 3, expected struct variant FieldEdit::Shot with 4 elements at line 1 column "
       "53"},
      {R"({"Shot":["d1","s1","2025-03-14 10:00:00.0 +00:00:00",null,1]})",
       "trailing characters at line 1 column 59"},
      {R"({"Shot":{"shoot_day_id":"d1","captured_at":"2025-03-14 10:00:00.0 +00:00:00"}})",
       "missing field `shot_id` at line 1 column 77"},
      {R"({"Shot":{"shot_id":"a","shot_id":"b"}})",
       "duplicate field `shot_id` at line 1 column 32"},
      {R"({"Dpr":5})",
       "invalid type: integer `5`, expected struct variant FieldEdit::Dpr at line 1 column 8"},
      {R"({"Dpr":null})",
       "invalid type: null, expected struct variant FieldEdit::Dpr at line 1 column 11"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_error<FieldEdit>(c.text), c.outcome) << c.text;
  // A bare name carries no place of its own; the command around it adds one.
  EXPECT_EQ(text_error<FieldEdit>(R"("Shot")"),
            "invalid type: unit variant, expected struct variant");
}

TEST(FieldEditJson, ValueRefusalsTakeOnlyTheObjectForm) {
  const Case cases[] = {
      {R"({"Shot":["d1","s1","2025-03-14 10:00:00.0 +00:00:00",null]})",
       "invalid type: sequence, expected struct variant"},
      {R"({"Shot":{},"Take":{}})", "invalid value: map, expected map with a single key"},
      {"5", "invalid type: integer `5`, expected string or map"},
      {R"("Dpr")", "invalid type: unit variant, expected struct variant"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<FieldEdit>(c.text), c.outcome) << c.text;
}

TEST(FieldEditEquality, CaptureTimesCompareAsInstants) {
  const auto read = [](std::string_view text) {
    return json::from_text<FieldEdit>(text).value_or(FieldEdit{});
  };
  EXPECT_EQ(read(R"({"Shot":["d","s","2025-03-14 18:00:00.0 +01:00:00",null]})"),
            read(R"({"Shot":["d","s","2025-03-14 17:00:00.0 +00:00:00",null]})"));
  EXPECT_NE(read(R"({"Shot":["d","s","2025-03-14 18:00:00.0 +01:00:00",null]})"),
            read(R"({"Shot":["d","s","2025-03-14 18:00:00.0 +01:00:00",0]})"));
}

TEST(DprPatchJson, RefusesUnknownKeysAndReadsShortArraysOnlyPastTheDefault) {
  const Case cases[] = {
      {"{}",
       R"({"call":null,"first_shot":null,"meal_1":null,"meal_2":null,"pushed_scene_ids":[],"wrap":null})"},
      {R"({"call":null,"pushed_scene_ids":["s2","s1","s2"]})",
       R"({"call":null,"first_shot":null,"meal_1":null,"meal_2":null,"pushed_scene_ids":["s2","s1","s2"],"wrap":null})"},
      {R"([null,null,null,null,[],"2025-03-15 01:00:00.0"])",
       R"({"call":null,"first_shot":null,"meal_1":null,"meal_2":null,"pushed_scene_ids":[],"wrap":"2025-03-15 01:00:00.0"})"},
      {R"({"pushed_scene_ids":null})",
       "error: invalid type: null, expected a sequence at line 1 column 24"},
      {R"({"calls":null})",
       "error: unknown field `calls`, expected one of `call`, `first_shot`, `meal_1`, `meal_2`, "
       "`pushed_scene_ids`, `wrap` at line 1 column 8"},
      {"[null,null,null]",
       "error: invalid length 3, expected struct DprPatch with 6 elements at line 1 column 16"},
      {"[null,null,null,null]",
       "error: invalid length 5, expected struct DprPatch with 6 elements at line 1 column 21"},
      {"[null,null,null,null,[]]",
       "error: invalid length 5, expected struct DprPatch with 6 elements at line 1 column 24"},
      {"true", "error: invalid type: boolean `true`, expected struct DprPatch at line 1 column 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<DprPatch>(c.text), c.outcome) << c.text;
  EXPECT_EQ(value_error<DprPatch>("[null,null,null,null,[],null,1]"),
            "invalid length 7, expected fewer elements in array");
}

TEST(ScoutPhotoJson, RefusesUnknownKeysAndReadsIntegersAsFloats) {
  const Case cases[] = {
      {R"({"latitude":52,"longitude":0,"compass_heading":359.5,"captured_at":"2025-03-14 10:00:00.0 +00:00:00"})",
       R"({"latitude":52.0,"longitude":0.0,"compass_heading":359.5,"captured_at":"2025-03-14 10:00:00.0 +00:00:00"})"},
      {R"({"latitude":52,"longitude":0,"compass_heading":1})",
       "error: missing field `captured_at` at line 1 column 49"},
      {R"({"latitude":52,"altitude":3})",
       "error: unknown field `altitude`, expected one of `latitude`, `longitude`, "
       "`compass_heading`, "
       "`captured_at` at line 1 column 25"},
      {"[1,2,3]",
       "error: invalid length 3, expected struct ScoutPhoto with 4 elements at line 1 column 7"},
      {R"({"latitude":null})", "error: invalid type: null, expected f64 at line 1 column 16"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<ScoutPhoto>(c.text), c.outcome) << c.text;
  EXPECT_EQ(
      value_error<ScoutPhoto>(
          R"({"latitude":1,"longitude":1,"compass_heading":1,"captured_at":"2025-03-14 10:00:00.0 +00:00:00","x":1})"),
      "unknown field `x`, expected one of `latitude`, `longitude`, `compass_heading`, "
      "`captured_at`");
}

TEST(ScoutPhotoEquality, NumbersCompareNumericallyAndTimesAsInstants) {
  const auto at = [](std::string_view text) { return parse_offset_date_time(text).value(); };
  const ScoutPhoto photo{
      .latitude = 0.0, .compass_heading = 10, .captured_at = at("2025-03-14 18:00:00.0 +01:00:00")};
  ScoutPhoto same = photo;
  same.latitude = -0.0;
  same.captured_at = at("2025-03-14 17:00:00.0 +00:00:00");
  EXPECT_EQ(photo, same);
  ScoutPhoto nan = photo;
  nan.longitude = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(nan, nan);
  // A non-finite number is written as null, which never reads back as a photo.
  EXPECT_EQ(
      json::to_text(nan),
      R"({"latitude":0.0,"longitude":null,"compass_heading":10.0,"captured_at":"2025-03-14 18:00:00.0 +01:00:00"})");
}

}  // namespace
}  // namespace kelvo
