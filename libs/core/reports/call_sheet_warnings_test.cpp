/*
 * Builds small snapshots dated June 2026, runs call_sheet_warnings on them and compares the
 * results with written-out values. The helpers stack up: schedule puts a scene with its pages on a
 * day, tag ties an element to that scene, and sheet gives people their own times. Table tests
 * build a new snapshot for each case, so no wrap or page count carries over between cases.
 */
#include "core/reports/call_sheet_warnings.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvo::reports {
namespace {

Time t(std::uint32_t hour, std::uint32_t minute = 0) {
  return *Time::from_hms_nano(hour, minute, 0, 0);
}
Date june(std::uint32_t day) { return *Date::from_calendar(2026, 6, day); }
PrimitiveDateTime at(std::uint32_t day, std::uint32_t hour, std::uint32_t minute = 0) {
  return {june(day), t(hour, minute)};
}

// A day left without `call` or `wrap` skips the check of the whole shift, so `schedule` can then
// hold a page load alert only.
ShootDay day(std::uint32_t num, std::uint32_t date, std::optional<Time> call = {},
             std::optional<Time> wrap = {}) {
  return {.day_num = num, .date = june(date), .general_call = call, .est_wrap = wrap};
}

// The version is fixed at 1, so these tests give each day a single sheet. Meals have no parameter
// and are set on the returned sheet.
CallSheet sheet(std::string day_id, std::map<std::string, CallTimes> crew,
                std::map<std::string, CastCallTimes> cast = {}) {
  return {.shoot_day_id = std::move(day_id),
          .version = 1,
          .cast_calls = std::move(cast),
          .crew_calls = std::move(crew)};
}

// The strip is what brings the scene's pages and tagged elements to the day; a tag without it
// schedules nobody. Each call adds a new scene, so a scene id is used once per snapshot.
void schedule(ProjectSnapshot& p, std::string scene, std::string day_id,
              std::uint32_t eighths = 8) {
  Scene s;
  s.script.length.eighths = eighths;
  p.scenes.emplace_back(scene, s);
  p.strips.emplace_back("strip-" + scene,
                        StripItem{.day_id = std::move(day_id), .kind = strip_kind::Scene{scene}});
}

void tag(ProjectSnapshot& p, std::string scene, std::string element) {
  p.tags.push_back({.scene_id = std::move(scene), .element_id = std::move(element)});
}

// Uses EXPECT because gtest's fatal assertions need a function that returns void. The blank result
// keeps front() from being called on an empty list.
CallSheetWarnings only(const std::vector<CallSheetWarnings>& list) {
  EXPECT_EQ(list.size(), 1u);
  return list.empty() ? CallSheetWarnings{} : list.front();
}

PersonWarning rest(std::string id, bool cast, std::int64_t actual, std::uint32_t minimum) {
  return {.person_id = std::move(id),
          .cast = cast,
          .alert = alert::Turnaround{.actual_minutes = actual, .minimum_minutes = minimum}};
}

// 130 eighths exceed every target in the table, so each case raises a page load alert that shows
// the target used. For a microdrama, an unreadable target gives 40, while a null or absent one
// gives the template's 120.
TEST(CallSheetWarnings, PageTargetFollowsStoredRulesThenTemplate) {
  struct Case {
    std::string_view settings;
    bool microdrama;
    std::uint32_t target;
  };
  const Case cases[] = {
      {"null", false, 40},
      {"null", true, 120},
      {R"({"schedule_rules":{"target_page_eighths":60}})", true, 60},
      {R"({"schedule_rules":{"target_page_eighths":60}})", false, 60},
      {R"({"schedule_rules":{"target_page_eighths":"60"}})", true,
       40},  // unreadable: plain defaults
      {R"({"schedule_rules":{"target_page_eighths":null}})", true, 120},
      {R"({"schedule_rules":{"meal_interval_minutes":300}})", true, 120},
      {R"({"schedule_rules":[720,600,360,50,720]})", true,
       120},  // no member to look up in an array
      {R"({"schedule_rules":7})", true, 120},
  };
  for (const Case& c : cases) {
    ProjectSnapshot p;
    p.project.settings = json::testing::parsed(c.settings);
    if (c.microdrama) p.budget.template_ = BudgetTemplate::VerticalMicrodrama;
    p.shoot_days = {{"d1", day(1, 1)}};
    schedule(p, "s1", "d1", 130);
    const CallSheetWarnings w = only(call_sheet_warnings(p, std::nullopt));
    EXPECT_EQ(w.page_eighths, 130u);
    EXPECT_EQ(w.schedule, (std::vector<Alert>{alert::PageLoad{130, c.target}}))
        << c.settings << " microdrama " << c.microdrama;
  }
}

// Day 1 wraps everyone at 23:00, day 2 calls them at 08:00 (540 minutes).
ProjectSnapshot two_days() {
  ProjectSnapshot p;
  p.elements = {{"ann", Element{.category = "Cast", .name = "Ann", .cast_num = 1}}};
  // The later day is stored first, so the expected rests come out only if the days are sorted
  // before wraps are paired with calls.
  p.shoot_days = {{"d2", day(2, 2)}, {"d1", day(1, 1)}};
  // The shifts on d1 have no call at all; a wrap without a call still counts for the next day's
  // rest.
  p.call_sheets = {
      {"c1", sheet("d1", {{"grip", {.wrap = t(23)}}, {"cam", {.wrap = t(22)}}},
                   {{"ann", {.wrap = t(23)}}})},
      {"c2",
       sheet("d2", {{"grip", {.call = t(8)}}, {"cam", {.call = t(8)}}}, {{"ann", {.call = t(8)}}})},
  };
  return p;
}

TEST(CallSheetWarnings, ShortRestBetweenDaysByRole) {
  const ProjectSnapshot p = two_days();
  const std::vector<CallSheetWarnings> all = call_sheet_warnings(p, std::nullopt);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].shoot_day_id, "d1");
  EXPECT_TRUE(all[0].turnaround.empty());
  // Crew before cast; cam's 600 minutes meet the crew minimum exactly.
  const std::vector<PersonWarning> expected{rest("grip", false, 540, 600),
                                            rest("ann", true, 540, 720)};
  EXPECT_EQ(all[1].turnaround, expected);
  // Here d1 is not reported but still supplies the wraps. Ids must match exactly, so an unknown id
  // or one in another case gives an empty list.
  EXPECT_EQ(only(call_sheet_warnings(p, "d2")).turnaround, expected);
  EXPECT_TRUE(call_sheet_warnings(p, "d9").empty());
  EXPECT_TRUE(call_sheet_warnings(p, "D2").empty());
}

// Day number 1 falls on June 2 and number 2 on June 1, which sets calendar order against report
// order. The 540 minutes run from "early" to "late", yet "late" is listed first.
TEST(CallSheetWarnings, DaysArePairedByDateButListedByNumber) {
  ProjectSnapshot p;
  p.shoot_days = {{"late", day(1, 2)}, {"early", day(2, 1)}};
  p.call_sheets = {{"c1", sheet("early", {{"grip", {.wrap = t(23)}}})},
                   {"c2", sheet("late", {{"grip", {.call = t(8)}}})}};
  const std::vector<CallSheetWarnings> all = call_sheet_warnings(p, std::nullopt);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].shoot_day_id, "late");
  EXPECT_EQ(all[0].turnaround, (std::vector<PersonWarning>{rest("grip", false, 540, 600)}));
  EXPECT_EQ(all[1].shoot_day_id, "early");
  EXPECT_TRUE(all[1].turnaround.empty());
}

// The minimum of 3000 minutes is longer than either gap, so an alert reveals which wrap was used.
// From June 1 at 23:00 to June 3 at 08:00 is 1980 minutes, seen when the middle day lacks the
// person. A call on June 2 at 12:00 comes 780 minutes after the first wrap; as that shift's own
// wrap is unknown, the third day has nothing to measure from.
TEST(CallSheetWarnings, StoredWrapSurvivesAbsenceButNotAnUnknownWrap) {
  struct Case {
    std::string name;
    std::optional<CallTimes> middle;  // the person's entry on the middle day
    std::vector<PersonWarning> second;
    std::vector<PersonWarning> third;
  };
  const Case cases[] = {
      {"absent on the middle day", std::nullopt, {}, {rest("grip", false, 1980, 3000)}},
      // Called at 12:00 on the middle day with no wrap anywhere.
      {"present without a wrap", CallTimes{.call = t(12)}, {rest("grip", false, 780, 3000)}, {}},
  };
  for (const Case& c : cases) {
    ProjectSnapshot p;
    p.project.settings =
        json::testing::parsed(R"({"schedule_rules":{"crew_turnaround_minutes":3000}})");
    p.shoot_days = {{"d1", day(1, 1)}, {"d2", day(2, 2)}, {"d3", day(3, 3)}};
    std::map<std::string, CallTimes> middle;
    if (c.middle) middle["grip"] = *c.middle;
    p.call_sheets = {{"c1", sheet("d1", {{"grip", {.wrap = t(23)}}})},
                     {"c2", sheet("d2", middle)},
                     {"c3", sheet("d3", {{"grip", {.call = t(8)}}})}};
    const std::vector<CallSheetWarnings> all = call_sheet_warnings(p, std::nullopt);
    ASSERT_EQ(all.size(), 3u) << c.name;
    EXPECT_EQ(all[1].turnaround, c.second) << c.name;
    EXPECT_EQ(all[2].turnaround, c.third) << c.name;
  }
}

// A cast number makes ann cast despite her category, and bob's category counts although it has
// spaces around it and mixed case. The lamp has neither and must not be listed.
TEST(CallSheetWarnings, ScheduledCastWithoutOwnCall) {
  ProjectSnapshot p;
  p.elements = {{"ann", Element{.category = "Props", .name = "Ann", .cast_num = 1}},
                {"bob", Element{.category = " cAsT ", .name = "Bob"}},
                {"cat", Element{.category = "Cast", .name = "Cat"}},
                {"lamp", Element{.category = "Props", .name = "Lamp"}}};
  p.shoot_days = {{"d1", day(1, 1)}, {"d2", day(2, 2, t(8))}};
  schedule(p, "s1", "d2");
  for (const char* element : {"ann", "bob", "lamp"}) tag(p, "s1", element);
  // Everyone wrapped 22:00 on day 1; day 2 calls at 08:00 (600 minutes).
  p.call_sheets = {
      {"c1", sheet("d1", {},
                   {{"ann", {.wrap = t(22)}}, {"bob", {.wrap = t(22)}}, {"cat", {.wrap = t(22)}}})},
      {"c2", sheet("d2", {}, {{"bob", {.pickup = t(7)}}, {"cat", {.makeup = t(9)}}})},
  };
  const CallSheetWarnings w = only(call_sheet_warnings(p, "d2"));
  // Ann has only the general call; Cat has a call but is not scheduled.
  EXPECT_EQ(w.cast_missing_call, (std::vector<std::string>{"ann"}));
  // Counted from 22:00, ann's rest ends at the general call at 08:00, bob's at his pickup at 07:00
  // and cat's at makeup at 09:00. A pickup or a makeup time alone is thus enough to give a cast
  // member a call.
  EXPECT_EQ(w.turnaround,
            (std::vector<PersonWarning>{rest("ann", true, 600, 720), rest("bob", true, 540, 720),
                                        rest("cat", true, 660, 720)}));
}

// The ids come back sorted although bob is tagged first. Neither person has own times, so both
// share the day's shift from 08:00 to 13:00 and get no meal check of their own.
TEST(CallSheetWarnings, DayWithoutCallSheetListsAllScheduledCast) {
  ProjectSnapshot p;
  p.elements = {{"ann", Element{.name = "Ann", .cast_num = 1}},
                {"bob", Element{.name = "Bob", .cast_num = 2}}};
  p.shoot_days = {{"d1", day(1, 1, t(8), t(13))}};
  schedule(p, "s1", "d1");
  tag(p, "s1", "bob");
  tag(p, "s1", "ann");
  const CallSheetWarnings w = only(call_sheet_warnings(p, std::nullopt));
  EXPECT_EQ(w.cast_missing_call, (std::vector<std::string>{"ann", "bob"}));
  EXPECT_TRUE(w.schedule.empty());
  EXPECT_TRUE(w.individual_meals.empty());
}

// The 06:00 meal sets the flag only where both call and wrap are known; without a general call the
// flag stays down. A flagged day still has its pages compared, with an alert at 41 eighths and
// none at 8. The last case also fixes the order of the alerts, since vectors compare by position:
// meal, page load, day length.
TEST(CallSheetWarnings, DayLevelShiftCheck) {
  struct Case {
    std::string name;
    std::optional<Time> call;
    std::optional<Time> wrap;
    std::vector<CallSheetMeal> meals;
    std::uint32_t eighths;
    bool invalid;
    std::vector<Alert> schedule;
  };
  const Case cases[] = {
      {"wrap before call lies on the next date",
       t(7),
       t(2),
       {{at(1, 12), at(1, 13)}, {at(1, 17), at(1, 18)}, {at(1, 21), at(1, 22)}},
       8,
       false,
       {alert::DayLength{1140, 720}}},
      {"wrap equal to call stays on the date", t(7), t(7), {}, 8, false, {}},
      {"meal before the call",
       t(7),
       t(18),
       {{at(1, 6), at(1, 6, 30)}},
       41,
       true,
       {alert::PageLoad{41, 40}}},
      {"out of order, light day", t(7), t(23), {{at(1, 6), at(1, 6, 30)}}, 8, true, {}},
      {"no general call",
       std::nullopt,
       t(23),
       {{at(1, 6), at(1, 6, 30)}},
       41,
       false,
       {alert::PageLoad{41, 40}}},
      {"no estimated wrap", t(7), std::nullopt, {}, 8, false, {}},
      {"long stretch and heavy day",
       t(7),
       t(20),
       {{at(1, 14), at(1, 14, 30)}},
       41,
       false,
       {alert::MealPenalty{0, 420}, alert::PageLoad{41, 40}, alert::DayLength{780, 720}}},
  };
  for (const Case& c : cases) {
    ProjectSnapshot p;
    p.shoot_days = {{"d1", day(1, 1, c.call, c.wrap)}};
    schedule(p, "s1", "d1", c.eighths);
    CallSheet s = sheet("d1", {});
    s.meals = c.meals;
    p.call_sheets = {{"c1", s}};
    const CallSheetWarnings w = only(call_sheet_warnings(p, std::nullopt));
    EXPECT_EQ(w.invalid_shift_order, c.invalid) << c.name;
    EXPECT_EQ(w.schedule, c.schedule) << c.name;
  }
}

// The day's shift splits at the meal into 300 and 330 minutes, which raises nothing. Gaffer and
// ann start at 05:00 and reach 420 before the meal. The shift of "late" starts after it and is
// never broken. For "muddle" the stretch from 12:30 to 20:00 is 450 minutes and has index 1, after
// the one before the meal. Gaffer's 780 minutes in all add no day length alert, as only meal
// penalties are kept per person.
TEST(CallSheetWarnings, OwnHoursEarnTheirOwnMealPenalty) {
  ProjectSnapshot p;
  p.elements = {{"ann", Element{.name = "Ann", .cast_num = 1}}};
  p.shoot_days = {{"d1", day(1, 1, t(7), t(18))}};
  CallSheet s =
      sheet("d1",
            {{"gaffer", {.call = t(5)}},                       // 05:00 to 18:00: 780 minutes
             {"grip", {.call = t(7), .wrap = t(18)}},          // the day's own times
             {"late", {.call = t(13), .wrap = t(23)}},         // after the meal: one stretch of 600
             {"muddle", {.call = t(12, 15), .wrap = t(20)}}},  // meal clipped to 12:15
            {{"ann", {.on_set = t(5)}}});
  s.meals = {{at(1, 12), at(1, 12, 30)}};
  p.call_sheets = {{"c1", s}};
  const CallSheetWarnings w = only(call_sheet_warnings(p, std::nullopt));
  EXPECT_TRUE(w.schedule.empty());
  const std::vector<PersonWarning> expected{
      {.person_id = "gaffer", .cast = false, .alert = alert::MealPenalty{0, 420}},
      {.person_id = "late", .cast = false, .alert = alert::MealPenalty{0, 600}},
      {.person_id = "muddle", .cast = false, .alert = alert::MealPenalty{1, 450}},
      {.person_id = "ann", .cast = true, .alert = alert::MealPenalty{0, 420}},
  };
  EXPECT_EQ(w.individual_meals, expected);
}

// No scene on d1 has an estimate, so the duration key is absent from the text instead of null. The
// text is compared whole, which also fixes the key order and the empty lists.
TEST(CallSheetWarnings, JsonLeavesOutAMissingEstimate) {
  ProjectSnapshot p;
  p.shoot_days = {{"d1", day(1, 1)}, {"d2", day(2, 2)}};
  schedule(p, "s1", "d1", 3);
  schedule(p, "s2", "d2");
  p.scene_estimates = {{"s2", 45}};
  const std::vector<CallSheetWarnings> all = call_sheet_warnings(p, std::nullopt);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(
      json::to_text(all[0]),
      R"({"shoot_day_id":"d1","page_eighths":3,"schedule":[],"invalid_shift_order":false,)"
      R"("turnaround":[],"individual_meals":[],"missing_hospital":true,"cast_missing_call":[]})");
  EXPECT_EQ(all[1].shoot_duration_minutes, 45u);
  const PersonWarning warning = rest("grip", false, 540, 600);
  EXPECT_EQ(
      json::to_text(warning),
      R"({"person_id":"grip","cast":false,"alert":{"Turnaround":{"actual_minutes":540,"minimum_minutes":600}}})");
}

}  // namespace
}  // namespace kelvo::reports
