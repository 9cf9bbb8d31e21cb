#include "core/production_settings/planning/planning_settings.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::value_error;

ProjectInfo with_settings(std::string_view text) {
  return {.settings = json::testing::parsed(text)};
}

TEST(PlanningSettingsRead, KeepsStoredTextAsIsAndDropsWhatIsMalformed) {
  struct Case {
    std::string_view settings, read;
  };
  const Case cases[] = {
      {R"({"job_number":"  J-12  ","po_number":"   ","agreement_preset":7})",
       R"({"agreement_preset":null,"meal_penalty_rules":null,"job_number":"  J-12  ","po_number":null})"},
      {R"({"agreement_preset":"a\u0000b","po_number":"\u3000","job_number":null})",
       R"({"agreement_preset":null,"meal_penalty_rules":null,"job_number":null,"po_number":null})"},
      {R"({"meal_penalty_rules":{"interval_minutes":360,"penalty_minutes":0}})",
       R"({"agreement_preset":null,"meal_penalty_rules":null,"job_number":null,"po_number":null})"},
      {R"({"meal_penalty_rules":{"interval_minutes":360,"penalty_minutes":30,"rates_cents":[-1]}})",
       R"({"agreement_preset":null,"meal_penalty_rules":null,"job_number":null,"po_number":null})"},
      {R"({"meal_penalty_rules":[360,30]})",
       R"({"agreement_preset":null,"meal_penalty_rules":{"interval_minutes":360,"penalty_minutes":30,"rates_cents":[]},"job_number":null,"po_number":null})"},
      {R"({"meal_penalty_rules":"360"})",
       R"({"agreement_preset":null,"meal_penalty_rules":null,"job_number":null,"po_number":null})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::to_text(planning_settings(with_settings(c.settings))), c.read) << c.settings;
  }
}

TEST(PlanningSettingsSet, ChecksEveryFieldInOrderBeforeWriting) {
  const MealPenaltyRules good{
      .interval_minutes = 360, .penalty_minutes = 30, .rates_cents = {2500}};
  struct Case {
    std::string_view what;
    ProjectPlanningSettings planning;
    std::string_view error;
  };
  const Case cases[] = {
      {"blank PO number",
       {.po_number = " "},
       "Agreement preset, job number and PO number must be nonempty text."},
      {"NUL in the agreement preset",
       {.agreement_preset = std::string("a\0b", 3)},
       "Agreement preset, job number and PO number must be nonempty text."},
      {"text before rules",
       {.meal_penalty_rules = MealPenaltyRules{.interval_minutes = 0, .penalty_minutes = 30},
        .job_number = ""},
       "Agreement preset, job number and PO number must be nonempty text."},
      {"zero interval before a negative rate",
       {.meal_penalty_rules =
            MealPenaltyRules{.interval_minutes = 0, .penalty_minutes = 30, .rates_cents = {-5}}},
       "Meal interval and penalty increment must be positive."},
      {"zero increment",
       {.meal_penalty_rules = MealPenaltyRules{.interval_minutes = 360}},
       "Meal interval and penalty increment must be positive."},
      {"rate at 10^15",
       {.meal_penalty_rules = MealPenaltyRules{.interval_minutes = 360,
                                               .penalty_minutes = 30,
                                               .rates_cents = {0, 1'000'000'000'000'000}}},
       "Meal penalty rates must be nonnegative and within the supported cent range."},
  };
  for (const Case& c : cases) {
    ProjectDetails details{.settings = json::Value::Object{{"job_number", "keep"}}};
    const ProjectDetails before = details;
    const auto set = set_planning_settings(details, c.planning);
    ASSERT_FALSE(set) << c.what;
    EXPECT_EQ(to_string(set.error()), c.error) << c.what;
    EXPECT_EQ(details, before) << c.what;
  }
  ProjectDetails details;
  ASSERT_TRUE(set_planning_settings(
      details, {.agreement_preset = " AICP ", .meal_penalty_rules = good, .po_number = "PO-1"}));
  EXPECT_EQ(
      details.settings.to_text(),
      R"({"agreement_preset":" AICP ","job_number":null,"meal_penalty_rules":{"interval_minutes":360,"penalty_minutes":30,"rates_cents":[2500]},"po_number":"PO-1"})");
}

TEST(PlanningSettingsSet, AbsentFieldsAreStoredAsNullAndReadBackAbsent) {
  ProjectDetails details{.settings = json::Value::Object{{"po_number", "PO-9"}}};
  ASSERT_TRUE(set_planning_settings(details, {}));
  EXPECT_EQ(
      details.settings.to_text(),
      R"({"agreement_preset":null,"job_number":null,"meal_penalty_rules":null,"po_number":null})");
  EXPECT_EQ(planning_settings(ProjectInfo{.settings = details.settings}),
            ProjectPlanningSettings{});
}

TEST(PlanningSettingsSet, RefusesSettingsThatAreNotAnObject) {
  ProjectDetails details{.settings = json::Value::Array{1}};
  const auto set = set_planning_settings(details, {.job_number = "J"});
  ASSERT_FALSE(set);
  EXPECT_EQ(to_string(set.error()), "Project settings must be an object.");
  EXPECT_EQ(details.settings.to_text(), "[1]");
}

TEST(PlanningSettingsJson, ReadsWholeSettingsObjectsAndExactArrays) {
  struct Case {
    std::string_view json, error;
  };
  const Case cases[] = {
      {R"({"currency":"USD","job_number":"J"})", "read without error"},
      {R"({"job_number":12})", "invalid type: integer `12`, expected a string"},
      {R"({"meal_penalty_rules":{"penalty_minutes":30}})", "missing field `interval_minutes`"},
      {R"({"meal_penalty_rules":[360]})",
       "invalid length 1, expected struct MealPenaltyRules with 3 elements"},
      {R"([null,null,null,null])", "read without error"},
      {R"([null,null,null])",
       "invalid length 3, expected struct ProjectPlanningSettings with 4 elements"},
      {R"("x")", "invalid type: string \"x\", expected struct ProjectPlanningSettings"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(value_error<ProjectPlanningSettings>(c.json), c.error) << c.json;
  EXPECT_EQ(
      json::testing::text_error<ProjectPlanningSettings>(R"({"po_number":"a","po_number":"b"})"),
      "duplicate field `po_number` at line 1 column 28");
}

}  // namespace
}  // namespace kelvo
