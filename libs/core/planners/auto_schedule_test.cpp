/*
 * Runs the boneyard planner on small snapshots built in memory and compares the outcome as one
 * line of text. The builders make scenes and strips for the project that pier_project starts, and
 * plan_text renders either a plan or a refusal, so a single expectation covers day ids, numbers,
 * dates and strip positions. That text leaves out location, unit and weather, so the grouping test
 * reads those from the batch members instead.
 */
#include "core/planners/auto_schedule.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::auto_schedule {
namespace {

Date date(std::string_view text) { return *parse_date(text); }

// The default location id is the one pier_project defines, so scenes built with defaults share one
// place and differ only in what a test sets.
Scene scene(std::uint32_t eighths, std::optional<std::string> location_id = "pier",
            TimeOfDay time = TimeOfDay::Day) {
  Scene s{.location_id = std::move(location_id)};
  s.script.length.eighths = eighths;
  s.script.time_of_day = time;
  s.script.location = "PIER";
  return s;
}

// The strip gets no day_id, which is what puts it in the boneyard.
StripItem boneyard_strip(std::uint32_t position, std::string scene_id) {
  return {.position = position, .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}};
}

ProjectSnapshot pier_project() {
  ProjectSnapshot s;
  s.locations = {{"pier", Location{}}};
  return s;
}

// "day-id: scene, scene | day-id: ..." — the plan in a line, for comparing.
std::string plan_text(const std::expected<Command, PlanError>& plan) {
  if (!plan) return std::string(to_string(plan.error()));
  std::string out;
  // std::get throws on any other command type, so an unexpected member fails the test. Strips
  // print after the day before them, which makes the order of members part of the comparison.
  for (const Command& member : std::get<command::Batch>(*plan).commands) {
    if (const auto* day = std::get_if<command::SetShootDay>(&member)) {
      if (!out.empty()) out += " | ";
      out += day->id + " #" + std::to_string(day->value->day_num) + " " +
             text_form(day->value->date) + ":";
    } else {
      const auto& strip = std::get<command::SetStrip>(member);
      out += " " + strip.id + "@" + std::to_string(strip.value->position);
    }
  }
  return out;
}

TEST(BoneyardTarget, CallerThenSettingsThenTemplate) {
  struct Case {
    std::string_view settings;
    std::optional<std::uint32_t> target;
    std::optional<BudgetTemplate> layout;
    std::string_view plan;  // two 4/8 scenes: one day when the target is 8 or more
  };
  // The two scenes add up to 8 eighths, so a target of 7 needs two days and 1 page (8 eighths)
  // needs one. 0.05 pages is 0.4 eighths and rounds to 0, so the target of 7 from the rules
  // decides. A page count given as text and a fractional 36.5 are both passed over.
  const Case cases[] = {
      {"{}", 0, std::nullopt, "The scheduling target must be at least 1/8 page."},
      {"{}", 7, std::nullopt, "auto-day-1 #1 2025-05-01: a@0 | auto-day-2 #2 2025-05-02: b@0"},
      {R"({"pages_per_day":1})", std::nullopt, std::nullopt, "auto-day-1 #1 2025-05-01: a@0 b@1"},
      {R"({"pages_per_day":0.9})", std::nullopt, std::nullopt,
       "auto-day-1 #1 2025-05-01: a@0 | auto-day-2 #2 2025-05-02: b@0"},  // 7.2 rounds to 7
      {R"({"pages_per_day":0.05,"schedule_rules":{"target_page_eighths":7}})", std::nullopt,
       std::nullopt, "auto-day-1 #1 2025-05-01: a@0 | auto-day-2 #2 2025-05-02: b@0"},
      {R"({"pages_per_day":"1","schedule_rules":{"target_page_eighths":36.5}})", std::nullopt,
       std::nullopt, "auto-day-1 #1 2025-05-01: a@0 b@1"},  // the default 40
  };
  for (const Case& c : cases) {
    ProjectSnapshot s = pier_project();
    s.project.settings = *json::parse(c.settings);
    s.budget.template_ = c.layout;
    s.scenes = {{"sa", scene(4)}, {"sb", scene(4)}};
    s.strips = {{"a", boneyard_strip(0, "sa")}, {"b", boneyard_strip(1, "sb")}};
    EXPECT_EQ(plan_text(boneyard(s, c.target, date("2025-05-01"))), c.plan) << c.settings;
  }
}

// With a target of 8, s1 and s2 make 7, and s3 would make 9, so it opens day 2. s4 is over the
// target alone and still gets a day. s5 adds nothing and stays with it. s6 opens day 4 although
// day 1 had room for exactly 1 more, because filled days are not revisited.
TEST(BoneyardFill, DaysFillUpToTheTargetAndNeverReturn) {
  ProjectSnapshot s = pier_project();
  s.scenes = {{"s1", scene(3)},  {"s2", scene(4)}, {"s3", scene(2)},
              {"s4", scene(12)}, {"s5", scene(0)}, {"s6", scene(1)}};
  s.strips = {{"t1", boneyard_strip(0, "s1")}, {"t2", boneyard_strip(1, "s2")},
              {"t3", boneyard_strip(2, "s3")}, {"t4", boneyard_strip(3, "s4")},
              {"t5", boneyard_strip(4, "s5")}, {"t6", boneyard_strip(5, "s6")}};
  EXPECT_EQ(plan_text(boneyard(s, 8, date("2025-05-01"))),
            "auto-day-1 #1 2025-05-01: t1@0 t2@1 | auto-day-2 #2 2025-05-02: t3@0 | "
            "auto-day-3 #3 2025-05-03: t4@0 t5@1 | auto-day-4 #4 2025-05-04: t6@0");
}

// Each scene is 1/8 against a target of 40, so the days split by group alone. The snapshot has no
// strips, and the planner makes ids from the scene ids, as in auto-strip-day.
TEST(BoneyardGroups, LocationIdsFirstThenTextsDayBeforeNight) {
  ProjectSnapshot s = pier_project();
  // This location id is not among the project's locations, so the scene is grouped by its script
  // text and its day carries no location id.
  Scene by_text = scene(1, "deleted-location");
  by_text.script.location = "  Old   MILL ";
  s.scenes = {{"night", scene(1, "pier", TimeOfDay::Night)},
              {"text", by_text},
              {"day", scene(1)},
              {"second", scene(1)}};
  s.scenes[3].second.unit = "Second";
  const auto plan = boneyard(s, 40, date("2025-05-01"));
  EXPECT_EQ(
      plan_text(plan),
      "auto-day-1 #1 2025-05-01: auto-strip-day@0 | auto-day-2 #2 2025-05-02: auto-strip-second@0 "
      "| "
      "auto-day-3 #3 2025-05-03: auto-strip-night@0 | auto-day-4 #4 2025-05-04: auto-strip-text@0");
  const auto& members = std::get<command::Batch>(*plan).commands;
  // Days and strips alternate here with one scene a day, so member 6 is the fourth day.
  const auto& text_day = std::get<command::SetShootDay>(members[6]).value;
  EXPECT_EQ(text_day->location_id, std::nullopt);
  EXPECT_EQ(std::get<command::SetShootDay>(members[0]).value->location_id, "pier");
  EXPECT_EQ(std::get<command::SetShootDay>(members[2]).value->unit, "Second");
  EXPECT_EQ(std::get<command::SetShootDay>(members[0]).value->weather,
            json::Value(json::Value::Object{}));
}

// The project already has days, so the start date is ignored: the new day follows 2025-06-10 and
// takes number 3 after 2. Both generated ids are in use, the strip id by a day break, so each
// gains an underscore.
TEST(BoneyardIds, TakenIdsGetUnderscoresAndNumbersContinue) {
  ProjectSnapshot s = pier_project();
  s.shoot_days = {{"auto-day-3", ShootDay{.day_num = 2, .date = date("2025-06-10")}},
                  {"d1", ShootDay{.day_num = 1, .date = date("2025-06-01")}}};
  s.scenes = {{"s1", scene(1)}};
  s.strips = {{"auto-strip-s1", StripItem{.day_id = "elsewhere", .kind = strip_kind::DayBreak{}}}};
  EXPECT_EQ(plan_text(boneyard(s, 8, date("2025-01-01"))),
            "auto-day-3_ #3 2025-06-11: auto-strip-s1_@0");
}

// Each scene is ruled out for its own reason: omitted status, omitted in the script, a cover set,
// or already on a day. The banner sits in the boneyard but holds no scene.
TEST(BoneyardRefusals, NothingToPlanOrNoRoomLeft) {
  ProjectSnapshot s = pier_project();
  Scene omitted = scene(1);
  omitted.status = SceneStatus::Omitted;
  Scene marked = scene(1);
  marked.script.omitted = true;
  Scene cover = scene(1);
  cover.is_cover_set = true;
  s.scenes = {{"o", omitted}, {"m", marked}, {"c", cover}, {"placed", scene(1)}};
  s.strips = {{"t", StripItem{.day_id = "d1", .kind = strip_kind::Scene{"placed"}}},
              {"b", StripItem{.kind = strip_kind::Banner{.label = "Lunch"}}}};
  EXPECT_EQ(plan_text(boneyard(s, 8, date("2025-05-01"))),
            "There are no unscheduled scenes in the Boneyard.");
  s.scenes.push_back({"new", scene(1)});
  // This day is at both limits, the last date and the largest 32-bit number, and the date is the
  // one reported. Moving the date back below leaves only the number to refuse.
  s.shoot_days = {{"d1", ShootDay{.day_num = 4294967295u, .date = date("9999-12-31")}}};
  EXPECT_EQ(plan_text(boneyard(s, 8, date("2025-05-01"))),
            "The schedule extends past the last supported date.");
  s.shoot_days[0].second.date = date("2025-05-01");
  EXPECT_EQ(plan_text(boneyard(s, 8, date("2025-05-01"))), "There are no shoot-day numbers left.");
}

}  // namespace
}  // namespace kelvo::auto_schedule
