#include "core/field_capture/dpr_merge.hpp"

#include "core/daily/daily_records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {
namespace {

PrimitiveDateTime at(std::string_view text) { return parse_primitive_date_time(text).value(); }
CallSheetMeal meal(std::string_view start, std::string_view end) { return {at(start), at(end)}; }

const Date shoot_date = Date::from_calendar(2025, 3, 14).value();

// Scenes s1 to s3 stand on day d1; s4 only in the boneyard, s5 on day d2.
std::expected<DailyActuals, DprPatchError> merge(const DailyActuals& recorded,
                                                 const DprPatch& patch) {
  const json::Keyed<Scene> scenes = {{"s1", {}}, {"s2", {}}, {"s3", {}}, {"s4", {}}, {"s5", {}}};
  json::Keyed<StripItem> strips;
  for (const char* id : {"s1", "s2", "s3"}) {
    strips.emplace_back(id, StripItem{.day_id = "d1", .kind = strip_kind::Scene{id}});
  }
  strips.emplace_back("b", StripItem{.kind = strip_kind::Scene{"s4"}});
  strips.emplace_back("o", StripItem{.day_id = "d2", .kind = strip_kind::Scene{"s5"}});
  return merge_dpr_patch(recorded, patch, "d1", shoot_date, scenes, strips);
}

TEST(DprPatchMerge, ReplacesGivenValuesAndKeepsTheRest) {
  const DailyActuals recorded{.call = at("2025-03-14 07:00:00.0"),
                              .first_shot = at("2025-03-14 08:00:00.0"),
                              .meals = {meal("2025-03-14 12:00:00.0", "2025-03-14 12:30:00.0")},
                              .completed_scene_ids = {"s9"},
                              .pushed_scene_ids = {"s2"},
                              .notes = "rain"};
  const DprPatch patch{.call = at("2025-03-14 06:45:00.0"),
                       .meal_2 = meal("2025-03-14 18:00:00.0", "2025-03-14 18:30:00.0"),
                       .pushed_scene_ids = {"s3", "s2", "s3", "s1"},
                       .wrap = at("2025-03-15 01:30:00.0")};  // past midnight
  DailyActuals expected = recorded;
  expected.call = at("2025-03-14 06:45:00.0");
  expected.meals.push_back(meal("2025-03-14 18:00:00.0", "2025-03-14 18:30:00.0"));
  expected.pushed_scene_ids = {"s2", "s3", "s1"};
  expected.wrap = at("2025-03-15 01:30:00.0");
  EXPECT_EQ(merge(recorded, patch), expected);
  EXPECT_EQ(merge(recorded, DprPatch{}), recorded);
}

TEST(DprPatchMerge, PlacesTheMealsInTheirSlots) {
  const CallSheetMeal lunch = meal("2025-03-14 12:00:00.0", "2025-03-14 13:00:00.0");
  const CallSheetMeal late_lunch = meal("2025-03-14 13:00:00.0", "2025-03-14 13:30:00.0");
  const CallSheetMeal supper = meal("2025-03-14 19:00:00.0", "2025-03-14 19:30:00.0");
  struct Case {
    std::string_view name;
    std::vector<CallSheetMeal> recorded;
    std::optional<CallSheetMeal> meal_1, meal_2;
    std::expected<std::vector<CallSheetMeal>, DprPatchError> meals;
  };
  const Case cases[] = {
      {"first meal on an empty day", {}, lunch, std::nullopt, std::vector{lunch}},
      {"both meals on an empty day", {}, lunch, supper, std::vector{lunch, supper}},
      {"meal 2 alone on an empty day",
       {},
       std::nullopt,
       supper,
       std::unexpected(DprPatchError::SecondMealWithoutFirst)},
      {"meal 1 replaces the first",
       {lunch, supper},
       late_lunch,
       std::nullopt,
       std::vector{late_lunch, supper}},
      {"meal 2 replaces the second",
       {lunch, lunch},
       std::nullopt,
       supper,
       std::vector{lunch, supper}},
      {"meal 2 after a recorded first", {lunch}, std::nullopt, supper, std::vector{lunch, supper}},
      {"a third recorded meal stays",
       {lunch, lunch, lunch},
       std::nullopt,
       supper,
       std::vector{lunch, supper, lunch}},
  };
  for (const Case& c : cases) {
    const auto merged = merge({.meals = c.recorded}, {.meal_1 = c.meal_1, .meal_2 = c.meal_2});
    if (c.meals) {
      ASSERT_TRUE(merged) << c.name << ": " << to_string(merged.error());
      EXPECT_EQ(merged->meals, *c.meals) << c.name;
    } else {
      ASSERT_FALSE(merged) << c.name;
      EXPECT_EQ(merged.error(), c.meals.error()) << c.name;
    }
  }
}

TEST(DprPatchMerge, RefusesTimesOffTheShootDateAndUnscheduledScenes) {
  struct Case {
    std::string_view name;
    DprPatch patch;
    std::optional<DprPatchError> error;
  };
  const Case cases[] = {
      {"the next morning", {.call = at("2025-03-15 05:00:00.0")}, std::nullopt},
      {"two days later", {.wrap = at("2025-03-16 00:00:00.0")}, DprPatchError::OutsideShootDate},
      {"the day before",
       {.first_shot = at("2025-03-13 23:59:59.0")},
       DprPatchError::OutsideShootDate},
      {"a meal ending two days later",
       {.meal_1 = meal("2025-03-14 23:00:00.0", "2025-03-16 00:30:00.0")},
       DprPatchError::OutsideShootDate},
      {"the window before meal order",
       {.meal_2 = meal("2025-03-12 12:00:00.0", "2025-03-12 12:30:00.0")},
       DprPatchError::OutsideShootDate},
      {"an unknown pushed scene",
       {.pushed_scene_ids = {"s1", "s7"}},
       DprPatchError::PushedSceneNotScheduled},
      {"a pushed scene in the boneyard",
       {.pushed_scene_ids = {"s4"}},
       DprPatchError::PushedSceneNotScheduled},
      {"a pushed scene of another day",
       {.pushed_scene_ids = {"s5"}},
       DprPatchError::PushedSceneNotScheduled},
      {"meal order before pushed scenes",
       {.meal_2 = meal("2025-03-14 18:00:00.0", "2025-03-14 18:30:00.0"),
        .pushed_scene_ids = {"s7"}},
       DprPatchError::SecondMealWithoutFirst},
  };
  for (const Case& c : cases) {
    const auto merged = merge({}, c.patch);
    if (c.error) {
      ASSERT_FALSE(merged) << c.name;
      EXPECT_EQ(merged.error(), *c.error) << c.name;
    } else {
      EXPECT_TRUE(merged) << c.name;
    }
  }
}

TEST(DprPatchMerge, ErrorSentences) {
  EXPECT_EQ(to_string(DprPatchError::OutsideShootDate),
            "DPR timestamps must fall on the shoot date or following morning.");
  EXPECT_EQ(to_string(DprPatchError::SecondMealWithoutFirst), "Record Meal 1 before Meal 2.");
  EXPECT_EQ(to_string(DprPatchError::PushedSceneNotScheduled),
            "A pushed scene must be scheduled on this shoot day.");
}

}  // namespace
}  // namespace kelvo
