/*
 * Covers the rule set from its JSON form to the alerts it raises. The JSON tests fix defaults and
 * error messages; the rule tests then run a default `ScheduleRules` over tables of times and
 * compare the alerts as JSON text. The last test checks how a call sheet's meals are copied.
 */
#include "core/rules/turnaround.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"
#include "core/testing/time.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

using json::testing::text_error;
using json::testing::value_error;
using testing::local;

// Places a clock time on one fixed day, so rows that cross midnight must spell out the next date
// with `local`.
PrimitiveDateTime on_day(std::string_view time) {
  return local(std::string("2025-03-14 ") + std::string(time));
}

// Keeps two outcomes apart: "none" is a refusal because of disordered times, "[]" a valid day
// without alerts.
std::string shown(const std::optional<std::vector<Alert>>& alerts) {
  return alerts ? json::to_text(*alerts) : "none";
}

TEST(ScheduleRulesJson, MissingKeysTakeTheirDefaults) {
  struct Case {
    std::string_view json;
    ScheduleRules rules;
  };
  // An array is read by position in field order, and a short one leaves the remaining rules at
  // their defaults, so "[700,500]" sets just the two turnarounds. An unknown key is ignored. The
  // last row holds the largest u32.
  const Case cases[] = {
      {"{}", {720, 600, 360, 40, 720}},
      {"[]", {720, 600, 360, 40, 720}},
      {R"({"target_page_eighths":60,"other":"x"})", {720, 600, 360, 60, 720}},
      {"[700,500]", {700, 500, 360, 40, 720}},
      {"[1,2,3,4,4294967295]", {1, 2, 3, 4, 4294967295U}},
  };
  for (const Case& c : cases) {
    const auto read = json::from_text<ScheduleRules>(c.json);
    ASSERT_TRUE(read) << c.json << ": " << json::to_string(read.error());
    EXPECT_EQ(*read, c.rules) << c.json;
  }
}

TEST(ScheduleRulesJson, RefusesWhatIsNotAnIntegerRule) {
  struct Case {
    std::string_view json, error;
  };
  // A default replaces a missing key, not an explicit null. The column is that of the last
  // character read: in the first row the value null fills columns 26 to 29. A duplicate is
  // reported at the end of the second key, column 44, before its value.
  const Case cases[] = {
      {R"({"meal_interval_minutes":null})", "invalid type: null, expected u32 at line 1 column 29"},
      {R"({"meal_interval_minutes":-1})",
       "invalid value: integer `-1`, expected u32 at line 1 column 27"},
      {R"({"meal_interval_minutes":2.5})",
       "invalid type: floating point `2.5`, expected u32 at line 1 column 28"},
      {R"({"target_day_minutes":1,"target_day_minutes":2})",
       "duplicate field `target_day_minutes` at line 1 column 44"},
      {"5", "invalid type: integer `5`, expected struct ScheduleRules at line 1 column 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_error<ScheduleRules>(c.json), c.error) << c.json;
  // The setting is read from the parsed settings object.
  EXPECT_EQ(value_error<ScheduleRules>("[1,2,3,4,5,6]"),
            "invalid length 6, expected fewer elements in array");
  // The same mistake in an already parsed value has no position to report, so the message ends
  // without line and column.
  EXPECT_EQ(value_error<ScheduleRules>(R"({"cast_turnaround_minutes":null})"),
            "invalid type: null, expected u32");
}

TEST(Turnaround, AlertsWhenTheRestIsShorterThanTheRolesMinimum) {
  struct Case {
    TurnaroundRole role;
    std::string_view call;
    std::string_view alert;
  };
  // The wrap is 23:00 the evening before. A call at 10:59:30 leaves 719.5 minutes, cut to 719,
  // which is short for cast but ample for crew. At 08:59:59.9 the crew rest is a tenth of a second
  // under 600 minutes and counts as 599. The last call comes half an hour before the wrap, hence
  // -30.
  const Case cases[] = {
      {TurnaroundRole::Cast, "2025-03-15 11:00:00.0", "none"},  // exactly 720
      {TurnaroundRole::Crew, "2025-03-15 11:00:00.0", "none"},
      {TurnaroundRole::Cast, "2025-03-15 10:59:30.0",
       R"({"Turnaround":{"actual_minutes":719,"minimum_minutes":720}})"},
      {TurnaroundRole::Crew, "2025-03-15 10:59:30.0", "none"},
      {TurnaroundRole::Crew, "2025-03-15 08:59:59.9",
       R"({"Turnaround":{"actual_minutes":599,"minimum_minutes":600}})"},
      {TurnaroundRole::Crew, "2025-03-14 22:30:00.0",
       R"({"Turnaround":{"actual_minutes":-30,"minimum_minutes":600}})"},
  };
  const ScheduleRules rules;
  for (const Case& c : cases) {
    const auto alert = rules.turnaround(c.role, on_day("23:00:00.0"), local(c.call));
    EXPECT_EQ(alert ? json::to_text(*alert) : "none", c.alert) << c.call;
  }
}

TEST(ShootDayRules, MealPenaltiesThenPageLoadThenDayLength) {
  struct Case {
    std::string_view name;
    PrimitiveDateTime call, wrap;
    std::vector<Meal> meals;
    std::uint32_t eighths;
    std::string_view alerts;
  };
  // Both ends fall on the fixed day, which is why the night shoot has its meal before midnight.
  const auto meal = [](std::string_view start, std::string_view end) {
    return Meal{.start = on_day(start), .end = on_day(end)};
  };
  // In the second row both stretches are exactly 360 minutes and raise nothing, yet the day is 750
  // minutes long. In the third, 07:00 to 13:30 is 390 minutes, 41 eighths pass the target of 40,
  // and the day is 780 minutes, so the text also fixes the order of the alerts. In the next two
  // the stretch after the meal is 390 minutes, numbered 1, while the day is exactly 720. With the
  // meals swapped, the first stretch of 660 minutes would earn a penalty, but the refusal at the
  // second meal discards it.
  const Case cases[] = {
      {"no meal in seven hours",
       on_day("07:00:00.0"),
       on_day("14:00:00.0"),
       {},
       40,
       R"([{"MealPenalty":{"interval":0,"actual_minutes":420}}])"},
      {"two stretches of exactly the interval",
       on_day("07:00:00.0"),
       on_day("19:30:00.0"),
       {meal("13:00:00.0", "13:30:00.0")},
       40,
       R"([{"DayLength":{"actual_minutes":750,"target_minutes":720}}])"},
      {"late meal, long day, heavy pages",
       on_day("07:00:00.0"),
       on_day("20:00:00.0"),
       {meal("13:30:00.0", "14:00:00.0")},
       41,
       R"([{"MealPenalty":{"interval":0,"actual_minutes":390}},)"
       R"({"PageLoad":{"eighths":41,"target_eighths":40}},)"
       R"({"DayLength":{"actual_minutes":780,"target_minutes":720}}])"},
      {"the second stretch runs long",
       on_day("06:00:00.0"),
       on_day("18:00:00.0"),
       {meal("11:00:00.0", "11:30:00.0")},
       0,
       R"([{"MealPenalty":{"interval":1,"actual_minutes":390}}])"},
      {"a night shoot across midnight",
       on_day("18:00:00.0"),
       local("2025-03-15 06:00:00.0"),
       {meal("23:00:00.0", "23:30:00.0")},
       0,
       R"([{"MealPenalty":{"interval":1,"actual_minutes":390}}])"},
      {"call equals wrap", on_day("07:00:00.0"), on_day("07:00:00.0"), {}, 40, "[]"},
      {"a meal at the call lasting no time, wrap on its end",
       on_day("07:00:00.0"),
       on_day("07:00:00.0"),
       {meal("07:00:00.0", "07:00:00.0")},
       0,
       "[]"},
      {"meals in the wrong order",
       on_day("07:00:00.0"),
       on_day("20:00:00.0"),
       {meal("18:00:00.0", "18:30:00.0"), meal("12:00:00.0", "12:30:00.0")},
       0,
       "none"},
      {"a meal before the call",
       on_day("07:00:00.0"),
       on_day("20:00:00.0"),
       {meal("06:59:59.0", "07:30:00.0")},
       0,
       "none"},
      {"a meal ending before it starts",
       on_day("07:00:00.0"),
       on_day("20:00:00.0"),
       {meal("12:30:00.0", "12:00:00.0")},
       0,
       "none"},
      {"the wrap before the last meal's end",
       on_day("07:00:00.0"),
       on_day("12:15:00.0"),
       {meal("12:00:00.0", "12:30:00.0")},
       0,
       "none"},
      {"the wrap before the call", on_day("07:00:00.0"), on_day("06:00:00.0"), {}, 0, "none"},
  };
  // Default limits: 360 minutes between meals, 40 eighths and a 720-minute day.
  const ScheduleRules rules;
  for (const Case& c : cases) {
    EXPECT_EQ(shown(rules.shoot_day(c.call, c.wrap, c.meals, c.eighths)), c.alerts) << c.name;
  }
}

TEST(ShootDayRules, ParsedAlertsSortTheirInnerKeys) {
  // Written directly, `interval` comes first, as declared; going through a parsed value puts
  // `actual_minutes` before it.
  const Alert alert = alert::MealPenalty{.interval = 2, .actual_minutes = 400};
  EXPECT_EQ(json::to_text(json::to_value(alert)),
            R"({"MealPenalty":{"actual_minutes":400,"interval":2}})");
}

TEST(ShootDayRules, CallSheetMealsKeepTheirOrder) {
  // The meals are out of order and the second ends before it starts. Both must come through
  // untouched, since judging the times is left to `shoot_day`.
  const CallSheet sheet{.meals = {
                            {.start = on_day("18:00:00.0"), .end = on_day("18:30:00.0")},
                            {.start = on_day("12:00:00.0"), .end = on_day("11:30:00.0")},
                        }};
  const std::vector<Meal> expected = {
      {.start = on_day("18:00:00.0"), .end = on_day("18:30:00.0")},
      {.start = on_day("12:00:00.0"), .end = on_day("11:30:00.0")},
  };
  EXPECT_EQ(meals_of_call_sheet(&sheet), expected);
  // A missing sheet gives an empty list, which `shoot_day` treats as a day without meals.
  EXPECT_TRUE(meals_of_call_sheet(nullptr).empty());
}

}  // namespace
}  // namespace kelvo
