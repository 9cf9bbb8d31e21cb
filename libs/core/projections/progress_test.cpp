/*
 * Checks the labelled call times, then a day's shot list and the counts drawn from it. The second
 * test builds one small snapshot and hands the result of progress::shots to progress::summarize,
 * as the two are meant to be used together.
 */
#include "core/projections/progress.hpp"

#include "core/json/json.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kelvo::projection {
namespace {

// An invalid time falls back to the default Time.
Time at(std::uint32_t h, std::uint32_t m = 0) {
  return Time::from_hms_nano(h, m, 0, 0).value_or(Time{});
}

std::string lines(const ProjectedCastCall& call) {
  std::string out;
  for (const auto& [label, time] : call.times)
    out += fmt::format("{} {:02}:{:02}; ", label, time.hour(), time.minute());
  return out;
}

TEST(ProjectedCastCall, LabelsInTheOrderTheyHappen) {
  struct Case {
    CastCallTimes times;
    std::string expected;
  };
  // In the first row the call equals makeup, so "Your call" is missing. The second runs over
  // midnight. The last has only a wrap time, which gets no line.
  const Case cases[] = {
      {{.call = at(6), .pickup = at(5, 30), .makeup = at(6), .on_set = at(7)},
       "Pickup 05:30; Hair and makeup 06:00; On set 07:00; "},
      {{.call = at(0, 15), .pickup = at(23, 30), .makeup = at(0, 30), .on_set = at(1, 30)},
       "Pickup 23:30; Your call 00:15; Hair and makeup 00:30; On set 01:30; "},
      {{.pickup = at(6), .on_set = at(18)}, "Pickup 06:00; On set 18:00; "},  // exactly 12 h
      {{.wrap = at(20)}, ""},
  };
  for (const Case& c : cases) {
    const ProjectedCastCall call = ProjectedCastCall::from(c.times);
    EXPECT_EQ(lines(call), c.expected) << json::to_text(c.times);
    // The plain fields keep their values even where the matching line was left out.
    EXPECT_EQ(call.call, c.times.call);
    EXPECT_EQ(call.on_set, c.times.on_set);
  }
}

TEST(ProgressShots, RunningOrderStatusAndCounts) {
  ProjectSnapshot snapshot;
  snapshot.shoot_days = {
      {"d1", ShootDay{.day_num = 1, .date = Date::from_calendar(2026, 8, 1).value_or(Date{})}}};
  Scene s;
  s.script.length.eighths = 3;
  snapshot.scenes = {{"late", s}, {"early", s}, {"done", s}, {"bare", s}};
  // The running order differs from the stored order on purpose. The refs point into
  // snapshot.scenes, so that list must not change from here on.
  const SceneRef day_scenes[] = {{"early", &snapshot.scenes[1].second},
                                 {"late", &snapshot.scenes[0].second},
                                 {"done", &snapshot.scenes[2].second},
                                 {"bare", &snapshot.scenes[3].second}};
  // z has a lower sort key than a and b but follows them, because its scene runs later. a and b
  // tie at 5, so the id decides. o belongs to no scene of the day.
  snapshot.shots = {{"z", Shot{.scene_id = "late", .sort_key = 0}},
                    {"b", Shot{.scene_id = "early", .sort_key = 5}},
                    {"a", Shot{.scene_id = "early",
                               .sort_key = 5,
                               .lens_mm = std::numeric_limits<double>::infinity()}},
                    {"d", Shot{.scene_id = "done", .lens_mm = 35.0}},
                    {"o", Shot{.scene_id = "elsewhere"}}};
  snapshot.daily.shot_statuses["d1"] = {{"z", DailyShotStatus::Shot},
                                        {"a", DailyShotStatus::Carried}};
  // "not_today" is not scheduled and must not raise the count.
  snapshot.daily.actuals["d1"].completed_scene_ids = {"done", "not_today"};

  const std::vector<ProjectedShot> shots = progress::shots(snapshot, "d1", day_scenes);
  std::string order;
  for (const ProjectedShot& shot : shots)
    order += shot.shot_id + ":" + json::to_text(shot.status) + " ";
  EXPECT_EQ(order, R"(a:"Carried" b:"Pending" z:"Shot" d:"Pending" )");
  EXPECT_FALSE(shots[0].lens_mm.has_value());
  EXPECT_EQ(shots[3].lens_mm, 35.0);

  // late: all shots captured; done: listed complete; early: one carried; bare: no shots.
  EXPECT_EQ(progress::summarize(snapshot, "d1", day_scenes, shots),
            (ProjectedProgress{.scheduled_scenes = 4,
                               .scheduled_eighths = 12,
                               .scheduled_shots = 4,
                               .completed_scenes = 2,
                               .completed_eighths = 6,
                               .completed_shots = 1}));
}

}  // namespace
}  // namespace kelvo::projection
