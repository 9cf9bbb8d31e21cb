#include "core/slate/take.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_message;
using json::testing::value_error;

constexpr std::string_view written_plain =
    R"({"shot_id":"s1","take_num":3,"camera_roll":"A001","sound_roll":"","lens_mm":null,)"
    R"("circled":true,"duration_sec":42,"notes":"","continuity_asset_ids":[],)"
    R"("recorded_at":"2025-03-14 18:00:00.0 +01:00:00"})";

std::string take(std::string_view extra) {
  return R"({"shot_id":"s1","take_num":3,"camera_roll":"A001","sound_roll":"","circled":true,)"
         R"("duration_sec":42,"notes":"","recorded_at":"2025-03-14 18:00:00.0 +01:00:00")" +
         std::string(extra) + "}";
}

TEST(TakeJson, WritesEveryKey) {
  struct Case {
    std::string text;
    std::string_view written;
  };
  const Case cases[] = {
      {take(""), written_plain},
      {take(R"(,"lens_mm":null,"extra":{"a":1})"), written_plain},
      {R"(["s1",3,"A001","",null,true,42,"","2025-03-14 18:00:00.0 +01:00:00"])",
       "error: invalid type: string \"2025-03-14 18:00:00.0 +01:00:00\", expected a sequence at "
       "line 1 column 67"},
      {R"(["s1",3,"A001","",35.0,true,42,"",["a","b"],"2025-03-14 18:00:00.0 +01:00:00"])",
       R"({"shot_id":"s1","take_num":3,"camera_roll":"A001","sound_roll":"","lens_mm":35.0,)"
       R"("circled":true,"duration_sec":42,"notes":"","continuity_asset_ids":["a","b"],)"
       R"("recorded_at":"2025-03-14 18:00:00.0 +01:00:00"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<Take>(c.text), c.written) << c.text;
}

TEST(TakeJson, RefusesWhatNoTakeHolds) {
  struct Case {
    std::string text;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"take_num":3,"camera_roll":"","sound_roll":"","circled":false,"duration_sec":1,)"
       R"("recorded_at":"2025-03-14 18:00:00.0 +01:00:00"})",
       "missing field `shot_id`"},
      {R"({"shot_id":"s1","take_num":3,"camera_roll":"","sound_roll":"","circled":false,"duration_sec":1,"notes":""})",
       "missing field `recorded_at`"},
      {take(R"(,"continuity_asset_ids":null)"), "invalid type: null, expected a sequence"},
      {R"(["s1",3,"A001","",null,true,42,"",[]])",
       "invalid length 9, expected struct Take with 10 elements"},
      {"[]", "invalid length 0, expected struct Take with 10 elements"},
      {"5", "invalid type: integer `5`, expected struct Take"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_message<Take>(c.text), c.error) << c.text;
    EXPECT_EQ(value_error<Take>(c.text), c.error) << c.text;
  }
  EXPECT_EQ(text_message<Take>(take(R"(,"take_num":4)")), "duplicate field `take_num`");
  EXPECT_EQ(
      value_error<Take>(R"(["s1",3,"","",null,true,42,"",[],"2025-03-14 18:00:00.0 +01:00:00",1])"),
      "invalid length 11, expected fewer elements in array");
}

TEST(TakeEquality, RecordedAtComparesAsAnInstant) {
  const auto read = [](std::string_view text) {
    return json::from_text<Take>(text).value_or(Take{});
  };
  const std::string later_offset = take("");
  std::string utc = later_offset;
  utc.replace(utc.find("18:00:00.0 +01:00:00"), 20, "17:00:00.0 +00:00:00");
  EXPECT_EQ(read(later_offset), read(utc));
  EXPECT_NE(read(take(R"(,"continuity_asset_ids":["a","b"])")),
            read(take(R"(,"continuity_asset_ids":["b","a"])")));
}

TEST(EditorialSourcesJson, ReadFromTheExportRequestValue) {
  EXPECT_EQ(json::from_value<AleSource>(*json::parse(
                R"({"clip_name":"A001C003","start":"01:00:00:00","end":"01:00:10:00"})")),
            (AleSource{.clip_name = "A001C003", .start = "01:00:00:00", .end = "01:00:10:00"}));
  EXPECT_EQ(value_error<AleSource>(R"({"clip_name":"A","start":"01:00:00:00"})"),
            "missing field `end`");
  EXPECT_EQ(value_error<ResolveMarkerSource>(
                R"({"file_path":"/m.mov","frame_offset":-1,"duration_frames":1})"),
            "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(value_error<ResolveMarkerSource>(R"(["/m.mov",1])"),
            "invalid length 2, expected struct ResolveMarkerSource with 3 elements");
  const auto map = json::from_value<std::map<std::string, ResolveMarkerSource>>(*json::parse(
      R"({"t2":["/b.mov",5,10],"t1":{"file_path":"/a.mov","frame_offset":0,"duration_frames":1}})"));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->begin()->first, "t1");
}

TEST(AleFrameRateJson, ReadsTheFourNamesExactly) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"("Fps2997")", "Fps2997"},
      {R"({"Fps25":null})", "Fps25"},
      {R"("fps25")",
       "unknown variant `fps25`, expected one of `Fps23976`, `Fps24`, `Fps25`, `Fps2997`"},
      {R"("Fps30")",
       "unknown variant `Fps30`, expected one of `Fps23976`, `Fps24`, `Fps25`, `Fps2997`"},
      {"25", "invalid type: integer `25`, expected string or map"},
      {R"({"Fps25":null,"Fps24":null})", "invalid value: map, expected map with a single key"},
  };
  for (const Case& c : cases) {
    const auto parsed = json::parse(c.text);
    ASSERT_TRUE(parsed) << c.text;
    const auto read = json::from_value<AleFrameRate>(*parsed);
    EXPECT_EQ(read ? std::string(json::variant_name(*read)) : to_string(read.error()), c.outcome)
        << c.text;
  }
  EXPECT_EQ(rate_info(AleFrameRate::Fps2997).timecode_frames_per_second, 30u);
  EXPECT_EQ(rate_info(AleFrameRate::Fps23976).fps_label, "23.98");
  EXPECT_EQ(rate_info(AleFrameRate::Fps25).video_format, "PAL");
}

}  // namespace
}  // namespace kelvo
