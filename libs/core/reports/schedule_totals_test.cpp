/*
 * Checks the totals against one small board whose records each provoke a particular rule, and
 * against a second snapshot with values near the 32-bit limit. The helpers build scenes and strips
 * with only the fields the totals read. Whole overviews are compared as JSON text, so key order
 * and the order of ids are checked along with the numbers.
 */
#include "core/reports/schedule_totals.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::reports {
namespace {

Scene scene(std::uint32_t eighths, std::uint32_t sort_key = 0,
            SceneStatus status = SceneStatus::Unchanged) {
  Scene s{.sort_key = sort_key, .status = status};
  s.script.length.eighths = eighths;
  return s;
}

Scene cover(InteriorExterior side, std::uint32_t sort_key) {
  Scene s = scene(1, sort_key);
  s.is_cover_set = true;
  s.script.int_ext = side;
  return s;
}

StripItem scene_strip(std::optional<std::string> day, std::string scene_id) {
  return StripItem{.day_id = std::move(day), .kind = strip_kind::Scene{std::move(scene_id)}};
}

ProjectSnapshot board() {
  ProjectSnapshot p;
  // The days are stored as d2, d1, d3, so the expected d1, d2, d3 can only come from sorting.
  p.shoot_days = {{"d2", ShootDay{.day_num = 2}},
                  {"d1", ShootDay{.day_num = 1}},
                  {"d3", ShootDay{.day_num = 3}}};
  // Of the cover sets, "ext" is an exterior and "placed" gets a day, so only int1 and int2
  // qualify. They are stored in reverse of their sort keys to show that the list is sorted.
  p.scenes = {{"a", scene(3)},
              {"b", scene(5)},
              {"gone", scene(8, 0, SceneStatus::Omitted)},
              {"bare", scene(2)},
              {"int2", cover(InteriorExterior::Interior, 2)},
              {"int1", cover(InteriorExterior::Interior, 1)},
              {"ext", cover(InteriorExterior::Exterior, 0)},
              {"placed", cover(InteriorExterior::Interior, 0)}};
  // The 99 minutes of the omitted scene would show in a total if its strip were counted.
  p.scene_estimates = {{"a", 30}, {"b", 45}, {"gone", 99}};
  p.strips = {
      {"1", scene_strip("d1", "a")},
      {"2", scene_strip("d1", "a")},
      {"3", scene_strip("d2", "a")},
      {"4", StripItem{.day_id = "d3", .kind = strip_kind::DayBreak{}}},
      {"5", StripItem{.day_id = "d3",
                      .kind = strip_kind::Banner{.label = "Move", .duration_minutes = 30}}},
      {"6", scene_strip(std::nullopt, "b")},
      {"7", scene_strip(std::nullopt, "b")},
      {"8", scene_strip(std::nullopt, "gone")},
      {"9", scene_strip(std::nullopt, "bare")},
      {"10", StripItem{.kind = strip_kind::Banner{.label = "Later", .duration_minutes = 60}}},
      {"11", scene_strip(std::nullopt, "int2")},
      {"12", scene_strip(std::nullopt, "int1")},
      {"13", scene_strip(std::nullopt, "ext")},
      {"14", scene_strip("d2", "placed")}};
  return p;
}

TEST(StripMinutes, EachSceneOncePlusBanners) {
  const ProjectSnapshot p = board();
  struct Case {
    std::string day;
    std::optional<std::uint32_t> minutes;
  };
  // d1 holds scene a twice and d2 holds it once beside "placed", which has no estimate; the 30 on
  // d3 comes from the banner alone.
  const Case cases[] = {{"d1", 30}, {"d2", 30}, {"d3", 30}, {"none", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(strip_minutes(p, c.day), c.minutes) << c.day;
  // A day break carries no minutes, so the result is none and not 0.
  ProjectSnapshot only_break = p;
  only_break.strips = {{"4", StripItem{.day_id = "d3", .kind = strip_kind::DayBreak{}}}};
  EXPECT_EQ(strip_minutes(only_break, "d3"), std::nullopt);
}

TEST(ScheduleOverview, TotalsOnDaysAndInTheBoneyard) {
  const ScheduleOverview overview = schedule_overview(board(), {});
  // On the days, a counts on d1 and on d2 and "placed" once: 3 + 3 + 1 = 7 eighths, and 30 minutes
  // from each of three days make 90. In the boneyard, b, bare, int2, int1 and ext give 5 + 2 + 1 +
  // 1 + 1 = 10 eighths, with 45 minutes from b alone.
  EXPECT_EQ(
      json::to_text(overview),
      R"({"day_ids":["d1","d2","d3"],"scheduled":{"scenes":3,"page_eighths":7,"estimated_minutes":90},)"
      R"("boneyard":{"scenes":5,"page_eighths":10,"estimated_minutes":45},)"
      R"("cover_scene_ids":["int1","int2"]})");
  ProjectSnapshot no_estimates = board();
  no_estimates.scene_estimates.clear();
  EXPECT_EQ(boneyard_totals(no_estimates), (BoneyardTotals{.scenes = 5, .page_eighths = 10}));
}

TEST(ScheduleOverview, SumsSaturateAndFiltersNarrow) {
  ProjectSnapshot p;
  // Two values of 4,000,000,000 add to 8,000,000,000, which would wrap to 3,705,032,704 in 32
  // bits; the expected sum stops at the limit instead.
  p.scenes = {{"a", scene(4'000'000'000u)}, {"b", scene(4'000'000'000u)}};
  // Only scene b is in the second unit, so the filter leaves one boneyard scene of the two.
  p.scenes[1].second.unit = "Second";
  p.scene_estimates = {{"a", 4'000'000'000u}, {"b", 4'000'000'000u}};
  p.strips = {{"1", scene_strip(std::nullopt, "a")}, {"2", scene_strip(std::nullopt, "b")}};
  EXPECT_EQ(boneyard_totals(p),
            (BoneyardTotals{
                .scenes = 2, .page_eighths = 4'294'967'295u, .estimated_minutes = 4'294'967'295u}));
  EXPECT_EQ(schedule_overview(p, {.unit = "Second"}).boneyard.scenes, 1u);
}

}  // namespace
}  // namespace kelvo::reports
