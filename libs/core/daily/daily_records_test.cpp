#include "core/daily/daily_records.hpp"

#include "core/testing/json.hpp"
#include "core/testing/time.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using testing::at;

using json::testing::round_trip;

TEST(DailyRecordsJson, RequiresActualsAndStatusesAndLeavesOutEmptyCaptureMaps) {
  struct Case {
    std::string_view json, outcome;
  };
  const Case cases[] = {
      {R"({"actuals":{},"shot_statuses":{}})", R"({"actuals":{},"shot_statuses":{}})"},
      {R"({"shot_statuses":{"d2":{"s1":"Shot"},"d1":{"s2":{"Dropped":null}}},"actuals":{},"extra":[1]})",
       R"({"actuals":{},"shot_statuses":{"d1":{"s2":"Dropped"},"d2":{"s1":"Shot"}}})"},
      {R"({"actuals":{},"shot_statuses":{"d1":{"s1":"Shot"}},"shot_captures":{"d1":{"s1":"2025-03-14 07:02:31.5 -07:00:00"}}})",
       R"({"actuals":{},"shot_statuses":{"d1":{"s1":"Shot"}},"shot_captures":{"d1":{"s1":"2025-03-14 07:02:31.5 -07:00:00"}}})"},
      {R"({"actuals":{},"shot_statuses":{},"shot_elapsed_seconds":{"d1":{"s1":4294967295}}})",
       R"({"actuals":{},"shot_statuses":{},"shot_elapsed_seconds":{"d1":{"s1":4294967295}}})"},
      {R"({"actuals":{}})", "error: missing field `shot_statuses` at line 1 column 14"},
      {R"({"shot_statuses":{}})", "error: missing field `actuals` at line 1 column 20"},
      {R"({"actuals":{},"actuals":{},"shot_statuses":{}})",
       "error: duplicate field `actuals` at line 1 column 23"},
      {R"({"actuals":{},"shot_statuses":{"d1":{"s1":"shot"}}})",
       "error: unknown variant `shot`, expected one of `Pending`, `Shot`, `Carried`, `Dropped` at "
       "line 1 column 48"},
      {R"({"actuals":{},"shot_statuses":{},"shot_elapsed_seconds":{"d1":{"s1":4294967296}}})",
       "error: invalid value: integer `4294967296`, expected u32 at line 1 column 78"},
      {R"({"actuals":{},"shot_statuses":{},"shot_captures":{"d1":{"s1":"2025-03-14 07:02:31.5 -07:00"}}})",
       "error: a character literal was not valid at line 1 column 91"},
      {"[]",
       "error: invalid length 0, expected struct DailyRecords with 4 elements at line 1 column 2"},
      {"true",
       "error: invalid type: boolean `true`, expected struct DailyRecords at line 1 column 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<DailyRecords>(c.json), c.outcome) << c.json;
}

TEST(DailyActualsJson, WritesNullTimesAndEmptyNotesAndOmitsNoPushedScenes) {
  struct Case {
    std::string_view json, outcome;
  };
  const Case cases[] = {
      {R"({"meals":[],"completed_scene_ids":[]})",
       R"({"call":null,"first_shot":null,"meals":[],"wrap":null,"completed_scene_ids":[],"notes":""})"},
      {R"({"call":"2025-03-14 07:00:00","meals":[],"completed_scene_ids":[]})",
       "error: a character literal was not valid at line 1 column 29"},
      {R"({"call":"2025-03-14T07:00:00.0","meals":[],"completed_scene_ids":[]})",
       "error: a character literal was not valid at line 1 column 31"},
      {R"({"call":"2025-03-14 07:00:00.120","wrap":"2025-03-14 19:00:00.000","meals":[{"start":"2025-03-14 12:00:00.0","end":"2025-03-14 12:30:00.0","x":1}],"completed_scene_ids":["b","a"],"pushed_scene_ids":["c"],"notes":"rain"})",
       R"({"call":"2025-03-14 07:00:00.12","first_shot":null,"meals":[{"start":"2025-03-14 12:00:00.0","end":"2025-03-14 12:30:00.0"}],"wrap":"2025-03-14 19:00:00.0","completed_scene_ids":["b","a"],"pushed_scene_ids":["c"],"notes":"rain"})"},
      {R"({"completed_scene_ids":[]})", "error: missing field `meals` at line 1 column 26"},
      {R"({"meals":[]})", "error: missing field `completed_scene_ids` at line 1 column 12"},
      {R"({"meals":[],"completed_scene_ids":[],"notes":"a","notes":"b"})",
       "error: duplicate field `notes` at line 1 column 56"},
      {"1", "error: invalid type: integer `1`, expected struct DailyActuals at line 1 column 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<DailyActuals>(c.json), c.outcome) << c.json;
}

TEST(DailyRecordsEquality, CapturesCompareAsMoments) {
  const auto a = json::from_text<DailyRecords>(
      R"({"actuals":{},"shot_statuses":{},"shot_captures":{"d1":{"s1":"2025-03-14 07:00:00.0 -07:00:00"}}})");
  const auto b = json::from_text<DailyRecords>(
      R"({"actuals":{},"shot_statuses":{},"shot_captures":{"d1":{"s1":"2025-03-14 14:00:00.0 +00:00:00"}}})");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

TEST(DailyShotCapture, StoredCaptureWinsThenOtherFilmingDaysClaimTheFallback) {
  const OffsetDateTime fallback = at("2025-03-14 10:00:00.0 +00:00:00");
  const OffsetDateTime same_moment_elsewhere = at("2025-03-14 03:00:00.0 -07:00:00");
  const OffsetDateTime other_moment = at("2025-03-15 10:00:00.0 +00:00:00");
  using S = DailyShotStatus;
  struct Case {
    std::string_view what;
    PerDayShot<S> statuses;
    PerDayShot<OffsetDateTime> captures;
    std::optional<OffsetDateTime> fallback;
    std::optional<OffsetDateTime> expected;
  };
  const Case cases[] = {
      {"stored instant wins over fallback and other filming days",
       {{"d1", {{"s", S::Shot}}}, {"d2", {{"s", S::Shot}}}},
       {{"d1", {{"s", other_moment}}}},
       fallback,
       other_moment},
      {"nothing stored, no fallback", {{"d2", {{"s", S::Shot}}}}, {}, std::nullopt, std::nullopt},
      {"no other day filmed it",
       {{"d2", {{"s", S::Carried}}}, {"d3", {{"s", S::Dropped}}}},
       {},
       fallback,
       fallback},
      {"another day filmed it without a capture",
       {{"d2", {{"s", S::Shot}}}},
       {},
       fallback,
       std::nullopt},
      {"another day keeps the same moment in another offset",
       {{"d2", {{"s", S::Shot}}}},
       {{"d2", {{"s", same_moment_elsewhere}}}},
       fallback,
       std::nullopt},
      {"another day keeps a different moment",
       {{"d2", {{"s", S::Shot}}}},
       {{"d2", {{"s", other_moment}}}},
       fallback,
       fallback},
      {"only the requested day filmed it", {{"d1", {{"s", S::Shot}}}}, {}, fallback, fallback},
      {"another shot filmed elsewhere does not count",
       {{"d2", {{"t", S::Shot}}}},
       {},
       fallback,
       fallback},
  };
  for (const Case& c : cases) {
    const DailyRecords records{.shot_statuses = c.statuses, .shot_captures = c.captures};
    const auto got = records.shot_capture("d1", "s", c.fallback);
    EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got && c.expected) {
      EXPECT_EQ(text_form(*got), text_form(*c.expected))
          << c.what;  // the fallback keeps its offset
    }
  }
}

TEST(DailyShotCapture, StoredLookupSeesOnlyItsOwnDayAndShot) {
  const OffsetDateTime instant = at("2025-03-14 10:00:00.0 +01:00:00");
  const DailyRecords records{.shot_captures = {{"d1", {{"s", instant}}}}};
  EXPECT_EQ(records.stored_shot_capture("d1", "s"), instant);
  EXPECT_EQ(records.stored_shot_capture("d2", "s"), std::nullopt);
  EXPECT_EQ(records.stored_shot_capture("d1", "t"), std::nullopt);
}

}  // namespace
}  // namespace kelvo
