/*
 * Checks penalty pricing, the choice of rules, the timing of a day and the JSON form, mostly with
 * tables of named cases. The pricing test passes alerts straight to penalties, while the day tests
 * build snapshots, call sheets and actuals and go through meals::for_day, so they cover the path
 * from clock times to finished entries. Their expected values come from the penalty helper, which
 * assumes the default rules of 360 and 30 minutes without rates. A change to those defaults
 * therefore breaks the day tests as well as the rules test.
 */
#include "core/reports/meal_penalty.hpp"

#include "core/json/json.hpp"
#include "core/testing/daily.hpp"
#include "core/testing/time.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kelvo {
namespace {

using testing::actuals;
using testing::ActualTimes;
using testing::clock;
using testing::local;
using testing::on_day;

TEST(MealPenaltyPricing, CountsStartedIncrementsAndRepeatsTheLastRate) {
  struct Case {
    std::string_view name;
    MealPenaltyRules rules;
    alert::MealPenalty stretch;
    std::vector<MealPenalty> expected;
  };
  const MealPenaltyRules two_rates{
      .interval_minutes = 360, .penalty_minutes = 30, .rates_cents = {2'500, 5'000}};
  const MealPenaltyRules no_rates{.interval_minutes = 360, .penalty_minutes = 30};
  const MealPenaltyRules three_rates{
      .interval_minutes = 360, .penalty_minutes = 30, .rates_cents = {100, 200, 300}};
  // One increment at this rate is the largest amount still priced; a second doubles it past the
  // limit, and the entry stays but loses its amount.
  const MealPenaltyRules near_limit{
      .interval_minutes = 360, .penalty_minutes = 30, .rates_cents = {999'999'999'999'999}};
  // With two increments the product with the last rate still fits, as it is taken once; adding it
  // to the first rate is what overflows.
  const MealPenaltyRules huge{.interval_minutes = 360,
                              .penalty_minutes = 30,
                              .rates_cents = {std::numeric_limits<std::int64_t>::max()}};
  constexpr auto u32_max = std::numeric_limits<std::uint32_t>::max();
  // Expected entries list interval, worked, late, person, count and amount. In the six-increment
  // case 180 late minutes make exactly 6, priced as 100 + 200 + 300 and then 3 times 300, which is
  // 1500.
  const Case cases[] = {
      {"431 minutes, two rates", two_rates, {0, 431}, {{1, 431, 71, {}, 3, 12'500}}},
      {"361 minutes", no_rates, {0, 361}, {{1, 361, 1, {}, 1, {}}}},
      {"second stretch", no_rates, {1, 390}, {{2, 390, 30, {}, 1, {}}}},
      {"six increments, three rates", three_rates, {0, 540}, {{1, 540, 180, {}, 6, 1'500}}},
      {"one increment at the money limit",
       near_limit,
       {0, 361},
       {{1, 361, 1, {}, 1, 999'999'999'999'999}}},
      {"two increments past the money limit", near_limit, {0, 391}, {{1, 391, 31, {}, 2, {}}}},
      {"overflowing rate", huge, {0, 391}, {{1, 391, 31, {}, 2, {}}}},
      {"minutes beyond 32 bits", no_rates, {0, std::int64_t{u32_max} + 1}, {}},
      {"last index", no_rates, {u32_max, 400}, {}},
      {"not past the interval", no_rates, {0, 360}, {}},
  };
  for (const Case& c : cases) {
    // The page-load alert rides along in each case to prove that other kinds of alert add no
    // entry.
    const Alert alerts[] = {c.stretch, alert::PageLoad{.eighths = 50, .target_eighths = 40}};
    EXPECT_EQ(penalties(c.rules, alerts, std::nullopt), c.expected) << c.name;
  }
}

TEST(MealPenaltyRulesInForce, FallBackToDefaultsSilently) {
  struct Case {
    std::string_view settings;
    MealPenaltyRules expected;
  };
  // A meal_penalty_rules object with one bad value is dropped whole: its interval of 300 does not
  // survive a zero penalty or a negative rate. The schedule's meal interval is tried next, as in
  // the last case, then the defaults. In the array form the third number is the meal interval.
  const Case cases[] = {
      {R"({})", {360, 30, {}}},
      {R"({"meal_penalty_rules":{"interval_minutes":300,"penalty_minutes":15,"rates_cents":[7]}})",
       {300, 15, {7}}},
      {R"({"meal_penalty_rules":{"interval_minutes":300,"penalty_minutes":0}})", {360, 30, {}}},
      {R"({"meal_penalty_rules":{"interval_minutes":300,"penalty_minutes":15,"rates_cents":[-1]}})",
       {360, 30, {}}},
      {R"({"schedule_rules":{"meal_interval_minutes":330}})", {330, 30, {}}},
      {R"({"schedule_rules":[720,600,300]})", {300, 30, {}}},
      {R"({"schedule_rules":{"meal_interval_minutes":0}})", {360, 30, {}}},
      {R"({"schedule_rules":{"meal_interval_minutes":"330"}})", {360, 30, {}}},
      {R"({"schedule_rules":"330"})", {360, 30, {}}},
      {R"({"meal_penalty_rules":{"interval_minutes":0,"penalty_minutes":30},
           "schedule_rules":{"meal_interval_minutes":330}})",
       {330, 30, {}}},
  };
  for (const Case& c : cases) {
    const ProjectInfo info{.settings = json::parse(c.settings).value_or(json::Value{})};
    EXPECT_EQ(meal_penalty_rules(info), c.expected) << c.settings;
  }
}

// Needs worked of at least 360, or the unsigned subtraction wraps. Adding 29 before dividing
// rounds up: 361 gives 30 / 30 = 1, 390 gives 59 / 30 = 1 and 420 gives 89 / 30 = 2.
MealPenalty penalty(std::uint32_t interval, std::uint32_t worked,
                    std::optional<std::string> person = {}) {
  return {.interval = interval,
          .worked_minutes = worked,
          .late_minutes = worked - 360,
          .person_id = std::move(person),
          .penalty_count = (worked - 360 + 29) / 30};
}

Date shoot_date() { return on_day("00:00:00.0").date; }

TEST(MealPenaltiesForDay, TimesTheCompanyThenEachPersonWorkingTheDay) {
  ProjectSnapshot snapshot;
  // The expected entries follow this order. "idle" has no call, work day or tagged element, so it
  // must not appear.
  snapshot.people = {
      {"crew", Person{.name = "Gaffer"}},
      {"cast", Person{.name = "Lead", .cast_element_id = "e-lead"}},
      {"both", Person{.name = "Double", .cast_element_id = "e-double"}},
      {"idle", Person{.name = "Off"}},
      {"worker", Person{.name = "Grip", .work_days = {shoot_date()}}},
      {"tagged", Person{.name = "Extra", .cast_element_id = "e-tagged"}},
  };
  // Counts only while "s1" is among the scenes passed in; the second call passes none, so this
  // person drops out there.
  snapshot.tags = {{.scene_id = "s1", .element_id = "e-tagged"}};
  CallSheet sheet;
  sheet.crew_calls["crew"] = CallTimes{.call = clock("05:00:00.0"), .wrap = clock("23:00:00.0")};
  sheet.crew_calls["both"] = CallTimes{.call = clock("06:00:00.0")};
  sheet.cast_calls["e-lead"] =
      CastCallTimes{.pickup = clock("05:30:00.0"), .makeup = clock("05:45:00.0")};
  sheet.cast_calls["e-double"] = CastCallTimes{.call = clock("04:00:00.0")};

  // Call 06:00, one meal 12:30-13:00, no wrap: the day ends at 13:00.
  const DailyActuals day = actuals({.call = "06:00:00.0", .meals = {{"12:30:00.0", "13:00:00.0"}}});
  // Work runs to the meal at 12:30, so a start at 06:00 gives 390 minutes, 05:00 gives 450 and
  // 05:30 gives 420. Nothing follows the meal, as the day ends with it.
  const std::vector<MealPenalty> expected = {
      penalty(1, 390),
      penalty(1, 450, "crew"),    // from 05:00; its 23:00 wrap cut to the company's 13:00
      penalty(1, 420, "cast"),    // the pickup starts the day
      penalty(1, 390, "both"),    // the crew call wins over the cast call
      penalty(1, 390, "worker"),  // the company's span under the person's id
      penalty(1, 390, "tagged"),
  };
  EXPECT_EQ(meals::for_day(snapshot, shoot_date(), &sheet, day, {"s1"}), expected);

  // Without a call sheet only work days and tagged cast elements count.
  const std::vector<MealPenalty> without_sheet = {penalty(1, 390), penalty(1, 390, "worker")};
  EXPECT_EQ(meals::for_day(snapshot, shoot_date(), nullptr, day, {}), without_sheet);
}

TEST(MealPenaltiesForDay, NeedsACallAndAnEndAndTimesInOrder) {
  struct Case {
    std::string_view name;
    ActualTimes actuals;
    std::vector<MealPenalty> expected;
  };
  // Part minutes are dropped: 06:00 to 12:59:59.9 counts as 419. In the lunch case the first
  // stretch is 300 minutes and not late, yet it still takes number 1, so the 390 minutes from
  // 11:30 to 18:00 are reported as stretch 2.
  const Case cases[] = {
      {"no call", {.meals = {{"12:30:00.0", "13:00:00.0"}}, .wrap = "20:00:00.0"}, {}},
      {"call alone", {.call = "06:00:00.0"}, {}},
      {"exactly the interval", {.call = "06:00:00.0", .wrap = "12:00:00.0"}, {}},
      {"one minute over", {.call = "06:00:00.0", .wrap = "12:01:00.0"}, {penalty(1, 361)}},
      {"first shot ends the day",
       {.call = "06:00:00.0", .first_shot = "12:59:59.9"},
       {penalty(1, 419)}},
      {"second stretch after lunch",
       {.call = "06:00:00.0", .meals = {{"11:00:00.0", "11:30:00.0"}}, .wrap = "18:00:00.0"},
       {penalty(2, 390)}},
      {"overlapping meals give nothing",
       {.call = "06:00:00.0",
        .meals = {{"12:00:00.0", "13:00:00.0"}, {"12:30:00.0", "14:00:00.0"}},
        .wrap = "22:00:00.0"},
       {}},
      {"meal before call gives nothing",
       {.call = "06:00:00.0", .meals = {{"05:00:00.0", "05:30:00.0"}}, .wrap = "20:00:00.0"},
       {}},
      {"overnight",
       {.call = "2025-03-14 20:00:00.0", .wrap = "2025-03-15 03:00:00.0"},
       {penalty(1, 420)}},
  };
  // With no people in the snapshot, the entries can only be the company's.
  const ProjectSnapshot snapshot;
  for (const Case& c : cases) {
    EXPECT_EQ(meals::for_day(snapshot, shoot_date(), nullptr, actuals(c.actuals), {}), c.expected)
        << c.name;
  }
}

TEST(MealPenaltiesForDay, PlacesPersonCallsOnTheNearestDate) {
  struct Case {
    std::string_view name;
    std::string_view company_call;
    std::string_view company_wrap;
    std::string_view person_call;
    std::vector<MealPenalty> expected;
  };
  // In the first case the company works 15 hours, 900 minutes, and the person 02:00 to 09:00, 420.
  // In the second, 20:00 is 18 hours later in the day than 02:00, so it moves to 13 March and runs
  // 13 hours to the wrap, 780.
  const Case cases[] = {
      // 18:00 to 06:00 the next day; a 02:00 call means the next morning.
      {"call after midnight",
       "2025-03-14 18:00:00.0",
       "2025-03-15 09:00:00.0",
       "02:00:00.0",
       {penalty(1, 900), penalty(1, 420, "p")}},
      // 02:00 to 09:00; a 20:00 call means the evening before.
      {"call the evening before",
       "2025-03-14 02:00:00.0",
       "2025-03-14 09:00:00.0",
       "20:00:00.0",
       {penalty(1, 420), penalty(1, 780, "p")}},
  };
  for (const Case& c : cases) {
    ProjectSnapshot snapshot;
    snapshot.people = {{"p", Person{.name = "P"}}};
    CallSheet sheet;
    // No wrap is given, so the person finishes with the company.
    sheet.crew_calls["p"] = CallTimes{.call = clock(c.person_call)};
    DailyActuals day;
    day.call = local(c.company_call);
    day.wrap = local(c.company_wrap);
    EXPECT_EQ(meals::for_day(snapshot, day.call->date, &sheet, day, {}), c.expected) << c.name;
  }
}

TEST(MealPenaltyJson, LeavesOutAbsentPersonAndAmount) {
  // An absent person or amount leaves its key out instead of writing null, and a present amount is
  // a bare number.
  EXPECT_EQ(json::to_text(MealPenalty{1, 390, 30, {}, 1, {}}),
            R"({"interval":1,"worked_minutes":390,"late_minutes":30,"penalty_count":1})");
  EXPECT_EQ(
      json::to_text(MealPenalty{2, 431, 71, "p1", 3, 12'500}),
      R"({"interval":2,"worked_minutes":431,"late_minutes":71,"person_id":"p1","penalty_count":3,"amount_cents":12500})");
}

}  // namespace
}  // namespace kelvo
