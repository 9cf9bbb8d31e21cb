#include "core/snapshot/project_snapshot.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::text_error;

const std::string project_json =
    json::to_text(ProjectInfo{.id = "p", .title = "Harbour", .settings = json::Value::Object{}});

// A snapshot of the required keys only, `extra` appended; `estimates` none
// leaves "scene_estimates" out.
std::string snapshot_with(std::string_view extra,
                          std::optional<std::string_view> estimates = "{}") {
  return R"({"project":)" + project_json +
         R"(,"scenes":[],"revisions":[],"elements":[],"tags":[],"shoot_days":[],"strips":[],"shots":[],)"
         R"("overheads":[],"people":[],"locations":[],"call_sheets":[],"alternate_stripboards":[],)" +
         (estimates ? R"("scene_estimates":)" + std::string(*estimates) + "," : std::string()) +
         R"("shot_details":{},"actor_names":{})" + std::string(extra) + "}";
}

TEST(ProjectSnapshotJson, DefaultedFieldsMayBeAbsent) {
  const auto snapshot =
      json::from_text<ProjectSnapshot>(snapshot_with(R"(,"future_key":[1,{"a":2}])"));
  ASSERT_TRUE(snapshot) << json::to_string(snapshot.error());
  EXPECT_EQ(*snapshot, ProjectSnapshot{.project = snapshot->project});
  const std::string written = json::to_text(*snapshot);
  EXPECT_EQ(written.find("overhead_north_angles"), std::string::npos);
  EXPECT_EQ(written.find("future_key"), std::string::npos);
  EXPECT_NE(written.find(R"("actor_names":{},"assets":[],"budget":)"), std::string::npos);
  EXPECT_EQ(json::from_text<ProjectSnapshot>(written), snapshot);
}

TEST(ProjectSnapshotJson, Refusals) {
  struct Case {
    std::string json;
    std::string_view error_start;
  };
  const Case cases[] = {
      {snapshot_with("", std::nullopt), "missing field `scene_estimates`"},
      {R"({"scenes":[]})", "missing field `project`"},
      {snapshot_with(R"(,"strips":[])"), "duplicate field `strips`"},
      {snapshot_with(R"(,"takes":null)"), "invalid type: null, expected a sequence"},
      {snapshot_with(R"(,"future":[1,)"), "expected value"},  // unknown keys must still be JSON
      {snapshot_with("", R"({"s":-1})"), "invalid value: integer `-1`, expected u32"},
      {snapshot_with("", R"({"s":2.5})"), "invalid type: floating point `2.5`, expected u32"},
      {snapshot_with("", R"({"s":4294967296})"),
       "invalid value: integer `4294967296`, expected u32"},
      {"5", "invalid type: integer `5`, expected struct ProjectSnapshot"},
      {"[" + project_json + ",[],[]]",
       "invalid length 3, expected struct ProjectSnapshot with 23 elements"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(text_error<ProjectSnapshot>(c.json).starts_with(c.error_start))
        << c.json << "\n  gave: " << text_error<ProjectSnapshot>(c.json);
  }
}

TEST(ProjectSnapshotJson, KeyedListsKeepOrderAndRepeats) {
  ProjectSnapshot snapshot;
  snapshot.shots = {{"h1", Shot{.code = "1A"}}, {"h1", Shot{.code = "1B"}}};
  snapshot.overhead_north_angles = {{"o1", 12.5}};
  const auto back = json::from_text<ProjectSnapshot>(json::to_text(snapshot));
  ASSERT_TRUE(back) << json::to_string(back.error());
  EXPECT_EQ(*back, snapshot);
  ProjectSnapshot swapped = snapshot;
  std::swap(swapped.shots[0], swapped.shots[1]);
  EXPECT_NE(swapped, snapshot);
}

Scene scene_at(std::optional<std::string> location_id,
               SceneStatus status = SceneStatus::Unchanged) {
  return Scene{.location_id = std::move(location_id), .status = status};
}

StripItem scene_strip(std::string day, std::uint32_t position, std::string scene_id) {
  return StripItem{.day_id = std::move(day),
                   .position = position,
                   .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}};
}

TEST(SnapshotLookups, LatestCallSheetPrefersHigherThenLaterVersions) {
  ProjectSnapshot s;
  s.call_sheets = {{"a", CallSheet{.shoot_day_id = "d1", .version = 3}},
                   {"b", CallSheet{.shoot_day_id = "d1", .version = 2}},
                   {"c", CallSheet{.shoot_day_id = "d2", .version = 1}},
                   {"d", CallSheet{.shoot_day_id = "d2", .version = 1}},
                   {"e", CallSheet{.shoot_day_id = "nowhere", .version = 0}}};
  EXPECT_EQ(s.latest_call_sheet("d1"), &s.call_sheets[0].second);
  EXPECT_EQ(s.latest_call_sheet("d2"), &s.call_sheets[3].second);
  EXPECT_EQ(s.latest_call_sheet("nowhere"), &s.call_sheets[4].second);
  EXPECT_EQ(s.latest_call_sheet("d3"), nullptr);
}

TEST(SnapshotLookups, SceneLocationFallsBackOnlyWithoutOwnLocation) {
  ProjectSnapshot s;
  s.project.settings =
      *json::parse(R"({"scene_locations":{"s1":"l9","s2":"l8","s3":5,"ghost":"l7"}})");
  s.scenes = {
      {"s1", scene_at("missing")}, {"s2", scene_at(std::nullopt)}, {"s3", scene_at(std::nullopt)}};
  EXPECT_EQ(s.scene_location_id("s1"), "missing");
  EXPECT_EQ(s.scene_location_id("s2"), "l8");
  EXPECT_EQ(s.scene_location_id("s3"), std::nullopt);
  EXPECT_EQ(s.scene_location_id("ghost"), "l7");
}

TEST(SnapshotLookups, ShootDaysOrderByNumberDateThenId) {
  ProjectSnapshot s;
  const auto day = [](std::uint32_t num, std::string_view date) {
    return ShootDay{.day_num = num, .date = *parse_date(date)};
  };
  s.shoot_days = {{"z", day(2, "2025-03-01")},
                  {"y", day(1, "2025-03-05")},
                  {"x", day(1, "2025-03-04")},
                  {"b", day(1, "2025-03-05")}};
  std::vector<std::string_view> ids;
  for (const auto& [id, d] : s.ordered_shoot_days()) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string_view>{"x", "b", "y", "z"}));
}

TEST(SnapshotLookups, DayLocationsAreListedOnceAtFirstMention) {
  ProjectSnapshot s;
  s.locations = {{"pier", Location{}}, {"office", Location{}}, {"bar", Location{}}};
  s.shoot_days = {{"d1", ShootDay{.location_id = "pier"}}};
  s.call_sheets = {
      {"c1", CallSheet{.shoot_day_id = "d1", .version = 1, .second_location_id = "pier"}}};
  s.scenes = {{"s1", scene_at("bar")},
              {"s2", scene_at("office")},
              {"s3", scene_at("pier")},
              {"s4", scene_at("nowhere")},
              {"s5", scene_at("bar", SceneStatus::Omitted)}};
  s.strips = {{"t5", scene_strip("d1", 5, "s1")},
              {"t3", scene_strip("d1", 3, "s2")},
              {"t3a", scene_strip("d1", 3, "s4")},
              {"t1", scene_strip("d1", 1, "s3")},
              {"t0", scene_strip("d1", 0, "s5")},
              {"tb", StripItem{.day_id = "d1", .position = 0, .kind = strip_kind::DayBreak{}}},
              {"other", scene_strip("d2", 0, "s1")}};
  std::vector<const Location*> expected = {&s.locations[0].second, &s.locations[1].second,
                                           &s.locations[2].second};
  EXPECT_EQ(s.shoot_day_locations("d1"), expected);
  EXPECT_TRUE(s.shoot_day_locations("d9").empty());
}

TEST(SnapshotLookups, StripDurationsFromBannersThenSettings) {
  ProjectSnapshot s;
  s.project.settings = *json::parse(
      R"({"strip_durations_minutes":{"b0":30,"b1":45,"s":20,"f":45.0,"n":-5,"big":4294967296}})");
  s.strips = {
      {"b0", StripItem{.kind = strip_kind::Banner{.label = "Lunch", .duration_minutes = 0}}},
      {"b1", StripItem{.kind = strip_kind::Banner{.label = "Move"}}},
      {"s", scene_strip("d1", 0, "s1")}};
  struct Case {
    std::string_view id;
    std::optional<std::uint32_t> minutes;
  };
  const Case cases[] = {{"b0", 0},
                        {"b1", 45},
                        {"s", 20},
                        {"f", std::nullopt},
                        {"n", std::nullopt},
                        {"big", std::nullopt},
                        {"none", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(s.strip_duration_minutes(c.id), c.minutes) << c.id;
  s.overhead_north_angles = {{"o1", 90.0}};
  EXPECT_EQ(s.overhead_north_angle("o1"), 90.0);
  EXPECT_EQ(s.overhead_north_angle("o2"), std::nullopt);
}

}  // namespace
}  // namespace kelvo
