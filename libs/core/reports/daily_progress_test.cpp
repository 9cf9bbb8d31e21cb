/*
 * Checks the daily report, its scene rows and their JSON text against snapshots built in memory.
 * One shared production mixes repeated strips, equal positions, an omitted scene, a missing scene
 * and work done out of schedule, and both the totals and the row order are checked on its day d2.
 * Smaller snapshots cover the choice of the pushed day and the JSON of a day with no records. The
 * helpers above the tests fill in fixed heading data, so the tests spell out only the ids, lengths
 * and positions that matter.
 */
#include "core/reports/daily_progress.hpp"

#include "core/json/json.hpp"
#include "core/testing/time.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

using testing::clock;
using testing::local;
namespace status = daily_scene_status;

// The heading data is the same for each scene; row() below expects the same set, interior and time
// of day.
Scene scene(std::uint32_t eighths, std::string number) {
  Scene s;
  s.script.number = std::move(number);
  s.script.heading = "INT. MILL - DAY";
  s.script.location = "MILL";
  s.script.int_ext = InteriorExterior::Interior;
  s.script.time_of_day = TimeOfDay::Day;
  s.script.length.eighths = eighths;
  return s;
}

// Marked omitted both by status and in the script.
Scene omitted(std::uint32_t eighths) {
  Scene s = scene(eighths, "9");
  s.status = SceneStatus::Omitted;
  s.script.omitted = true;
  return s;
}

std::pair<std::string, StripItem> strip(std::string id, std::string day, std::uint32_t position,
                                        std::string scene_id) {
  return {std::move(id), StripItem{.day_id = std::move(day),
                                   .position = position,
                                   .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}}};
}

std::pair<std::string, Shot> shot(std::string id, std::string scene_id) {
  return {std::move(id), Shot{.scene_id = std::move(scene_id), .code = "1"}};
}

// All days share one date, so the schedule order in these tests rests on the day number and then
// the id.
ShootDay day(std::uint32_t number) {
  return {.day_num = number, .date = local("2025-03-14 00:00:00.0").date};
}

// Day d2 of four: scenes b, c, a, e and g on it; b again on d1, d3 and d4;
// f only on d3 but finished on d2; o omitted and "ghost" missing.
ProjectSnapshot production() {
  ProjectSnapshot p;
  p.shoot_days = {{"d4", day(4)}, {"d1", day(1)}, {"d3", day(3)}, {"d2", day(2)}};
  // Index 3 is d2, which is listed last on purpose of no order: the list runs d4, d1, d3, d2.
  p.shoot_days[3].second.general_call = clock("06:00:00.0");
  p.scenes = {{"a", scene(3, "1")}, {"b", scene(5, "2")}, {"c", scene(12, "3")},
              {"e", scene(2, "4")}, {"f", scene(4, "5")}, {"g", scene(1, "6")},
              {"o", omitted(7)}};
  // Listed out of position order. On d2, st-b1 and st-c share position 3 and are told apart by
  // strip id, while st-b2 at position 7 repeats scene b and must not give a second row. The d4
  // strip of b comes before its d3 strip, so the search for the earliest later day has to replace
  // its first find.
  p.strips = {
      strip("st-e", "d2", 9, "e"),
      strip("st-a", "d2", 5, "a"),
      strip("st-b4", "d4", 0, "b"),
      strip("st-c", "d2", 3, "c"),
      strip("st-b2", "d2", 7, "b"),
      strip("st-b1", "d2", 3, "b"),
      strip("st-b3", "d3", 1, "b"),
      strip("st-b0", "d1", 1, "b"),
      strip("st-f", "d3", 2, "f"),
      strip("st-o", "d2", 4, "o"),
      strip("st-ghost", "d2", 4, "ghost"),
      strip("st-g", "d2", 10, "g"),
      {"st-break", StripItem{.day_id = "d2", .position = 6, .kind = strip_kind::DayBreak{}}}};
  // Scenes a and g have no shots: a can be completed only through the recorded list, and g stays
  // not started.
  p.shots = {shot("b1", "b"), shot("b2", "b"), shot("b3", "b"), shot("b4", "b"),
             shot("c1", "c"), shot("c2", "c"), shot("c3", "c"), shot("e1", "e"),
             shot("e2", "e"), shot("f1", "f"), shot("o1", "o")};
  // On d2 all shots of c and f are done, but only one of four for b and one of two for e, since a
  // carried shot is not done. The shot of o is marked too, yet counts nowhere because its scene is
  // omitted.
  p.daily.shot_statuses["d2"] = {{"b1", DailyShotStatus::Shot}, {"c1", DailyShotStatus::Shot},
                                 {"c2", DailyShotStatus::Shot}, {"c3", DailyShotStatus::Shot},
                                 {"e1", DailyShotStatus::Shot}, {"e2", DailyShotStatus::Carried},
                                 {"f1", DailyShotStatus::Shot}, {"o1", DailyShotStatus::Shot}};
  // b2 was shot on d1, which must not raise the setups of d2.
  p.daily.shot_statuses["d1"] = {{"b2", DailyShotStatus::Shot}};
  // Of these four entries only one scene counts: a is repeated, "nope" does not exist and o is
  // omitted.
  p.daily.actuals["d2"] = DailyActuals{.call = local("2025-03-14 06:00:00.0"),
                                       .wrap = local("2025-03-14 13:00:00.0"),
                                       .completed_scene_ids = {"a", "nope", "o", "a"}};
  CallSheet v3{.shoot_day_id = "d2", .version = 3, .first_shot = clock("07:30:00.0")};
  v3.meals = {{local("2025-03-14 12:00:00.0"), local("2025-03-14 12:30:00.0")}};
  // Version 3 stands before version 2, so taking the last entry would give the wrong first shot.
  p.call_sheets = {
      {"cs3", v3},
      {"cs2", CallSheet{.shoot_day_id = "d2", .version = 2, .first_shot = clock("08:00:00.0")}}};
  return p;
}

// The numbers are, in order, scheduled eighths, shot eighths, setups done and setups planned.
DailySceneRow row(std::string id, std::string number, std::uint32_t scheduled, std::uint32_t shot,
                  std::uint32_t done, std::uint32_t planned, DailySceneStatus state) {
  return {.scene_id = std::move(id),
          .scene_number = std::move(number),
          .set = "MILL",
          .int_ext = InteriorExterior::Interior,
          .time_of_day = TimeOfDay::Day,
          .scheduled_eighths = scheduled,
          .shot_eighths = shot,
          .setups_done = done,
          .setups_planned = planned,
          .status = std::move(state)};
}

TEST(DailyProgress, CountsPlannedAgainstCompletedWorkOfTheDay) {
  const ProjectSnapshot snapshot = production();
  const auto progress = daily_progress(snapshot, "d2");
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->day_number, 2u);
  EXPECT_EQ(progress->scheduled_call, clock("06:00:00.0"));
  // b, c, a, e, g: 5 + 12 + 3 + 2 + 1 eighths; shots of b, c and e.
  EXPECT_EQ(progress->scheduled, (ProgressCount{.scenes = 5, .page_eighths = 23, .setups = 9}));
  // c and f by their shots, a by the list: 12 + 4 + 3 eighths; b1, c1-c3, e1, f1.
  EXPECT_EQ(progress->completed, (ProgressCount{.scenes = 3, .page_eighths = 19, .setups = 6}));
  // The highest version wins whatever the list order.
  EXPECT_EQ(progress->scheduled_first_shot, clock("07:30:00.0"));
  // Only version 3 has a meal, so one meal shows that the meals come from the same sheet as the
  // first shot.
  EXPECT_EQ(progress->scheduled_meals.size(), 1u);
  // 06:00 to 13:00 without a meal.
  EXPECT_EQ(progress->meal_penalties,
            (std::vector<MealPenalty>{
                {.interval = 1, .worked_minutes = 420, .late_minutes = 60, .penalty_count = 2}}));
  EXPECT_EQ(progress->actuals, snapshot.daily.actuals.at("d2"));
}

TEST(DailySceneRows, FollowStripOrderOncePerSceneWithTheirStatus) {
  const auto progress = daily_progress(production(), "d2");
  ASSERT_TRUE(progress);
  // Scene f is complete on d2 but has no strip there, so it gets no row. Scene b has one shot done
  // and is still Pushed rather than Partial, because a later day outranks partial work.
  const std::vector<DailySceneRow> expected = {
      row("b", "2", 5, 0, 1, 4, status::Pushed{"d3"}),  // d3 before d4 in schedule order
      row("c", "3", 12, 12, 3, 3, status::Complete{}),
      row("a", "1", 3, 3, 0, 0, status::Complete{}),
      row("e", "4", 2, 0, 1, 2, status::Partial{}),
      row("g", "6", 1, 0, 0, 0, status::NotStarted{}),
  };
  EXPECT_EQ(progress->scenes, expected);
}

TEST(DailySceneRows, PushedNamesTheNextDayInScheduleOrderOnly) {
  ProjectSnapshot p;
  // The schedule order is d0, dA, dB, dC: by number first, then by id for the two days numbered 2.
  p.shoot_days = {{"dC", day(2)}, {"dA", day(1)}, {"dB", day(2)}, {"d0", day(0)}};
  p.scenes = {{"s", scene(1, "1")}};
  // dC is listed first, but dB comes first among days of the same number and date.
  p.strips = {strip("x0", "d0", 0, "s"), strip("x1", "dC", 0, "s"), strip("x2", "dA", 0, "s"),
              strip("x3", "dB", 0, "s")};
  // After dA, dB ranks 0 and dC ranks 1. The dC strip is met first and the dB strip then replaces
  // it; the strip on d0 lies earlier and is ignored.
  const auto from_a = daily_progress(p, "dA");
  ASSERT_TRUE(from_a);
  ASSERT_EQ(from_a->scenes.size(), 1u);
  EXPECT_EQ(from_a->scenes[0].status, DailySceneStatus(status::Pushed{"dB"}));
  // From the last day, only an earlier day schedules it again: not pushed.
  const auto from_c = daily_progress(p, "dC");
  ASSERT_TRUE(from_c);
  ASSERT_EQ(from_c->scenes.size(), 1u);
  EXPECT_EQ(from_c->scenes[0].status, DailySceneStatus(status::NotStarted{}));
}

TEST(DailyProgress, UnknownDayGivesNothing) {
  EXPECT_FALSE(daily_progress(production(), "d9"));
  // Ids are compared with case, so "D2" is not d2.
  EXPECT_FALSE(daily_progress(production(), "D2"));
}

TEST(DailyProgressJson, BareDayWritesNullsAndLeavesOutFirstShotAndScenes) {
  // The day has no strips, shots, actuals or call sheet. The empty call and wrap are written as
  // null and the empty lists as [], while the first shot and the scene rows vanish from the text
  // altogether.
  ProjectSnapshot p;
  p.shoot_days = {{"d1", day(1)}};
  const auto progress = daily_progress(p, "d1");
  ASSERT_TRUE(progress);
  EXPECT_EQ(
      json::to_text(*progress),
      R"({"shoot_day_id":"d1","day_number":1,"date":"2025-03-14","scheduled_call":null,)"
      R"("scheduled_wrap":null,"scheduled_meals":[],"actuals":{"call":null,"first_shot":null,)"
      R"("meals":[],"wrap":null,"completed_scene_ids":[],"notes":""},)"
      R"("scheduled":{"scenes":0,"page_eighths":0,"setups":0},)"
      R"("completed":{"scenes":0,"page_eighths":0,"setups":0},"meal_penalties":[]})");
}

TEST(DailySceneStatusJson, BareNamesAndAnObjectForPushed) {
  EXPECT_EQ(json::to_text(DailySceneStatus(status::Partial{})), R"("Partial")");
  EXPECT_EQ(json::to_text(DailySceneStatus(status::Pushed{"d3"})),
            R"({"Pushed":{"shoot_day_id":"d3"}})");
}

}  // namespace
}  // namespace kelvo
