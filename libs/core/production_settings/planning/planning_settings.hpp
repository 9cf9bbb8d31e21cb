// The planning values of a production, each kept under its own settings
// key: the agreement preset, the meal penalty rules, the job number and the
// PO number. Reading never fails (anything malformed is absent); writing
// checks the whole record first and stores an absent value as null.
// Plain values; pure functions, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/production/project_info.hpp"
#include "core/production_settings/meal_penalty_rules.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct ProjectPlanningSettings {
  std::optional<std::string> agreement_preset = {};  // free text, not interpreted
  std::optional<MealPenaltyRules> meal_penalty_rules = {};
  std::optional<std::string> job_number = {};
  std::optional<std::string> po_number = {};
  friend bool operator==(const ProjectPlanningSettings&, const ProjectPlanningSettings&) = default;
};

enum class PlanningSettingsError : std::uint8_t {
  BlankText,          // a present text is blank or holds NUL
  NotPositive,        // meal interval or increment of 0
  RateOutOfRange,     // a meal penalty rate outside 0..10^15 - 1
  SettingsNotObject,  // nowhere to write
};

[[nodiscard]] std::string_view to_string(PlanningSettingsError error);

// The texts as stored when they hold something besides white space and no
// NUL (surrounding white space kept), and the configured meal penalty rules
// (no defaults filled in). Never fails.
[[nodiscard]] ProjectPlanningSettings planning_settings(const ProjectInfo& info);

// The agreement preset, job number and PO number in that order, then the
// meal interval and increment, then the rates; the first failure wins.
[[nodiscard]] std::expected<void, PlanningSettingsError> validate(
    const ProjectPlanningSettings& settings);

// Checks `planning`, then stores its four keys, texts untrimmed and absent
// values as null. On a refusal `details` is unchanged.
[[nodiscard]] std::expected<void, PlanningSettingsError> set_planning_settings(
    ProjectDetails& details, const ProjectPlanningSettings& planning);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ProjectPlanningSettings> {
  static constexpr std::string_view name = "ProjectPlanningSettings";
  static constexpr std::string_view module = "kelvo_core::production_settings::planning";
  static constexpr auto fields = std::tuple{
      field("agreement_preset", &ProjectPlanningSettings::agreement_preset),
      field("meal_penalty_rules", &ProjectPlanningSettings::meal_penalty_rules),
      field("job_number", &ProjectPlanningSettings::job_number),
      field("po_number", &ProjectPlanningSettings::po_number),
  };
};
