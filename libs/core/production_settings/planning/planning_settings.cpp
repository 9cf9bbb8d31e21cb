#include "core/production_settings/planning/planning_settings.hpp"

#include "core/json/json.hpp"
#include "core/production_settings/settings.hpp"
#include "core/text/white_space.hpp"

#include <array>

namespace kelvo {
namespace {

[[nodiscard]] bool is_usable_text(std::string_view text) {
  return !text::is_blank(text) && text.find('\0') == std::string_view::npos;
}

[[nodiscard]] std::optional<std::string> stored_text(const json::Value& settings,
                                                     std::string_view key) {
  const json::Value* value = setting(settings, key);
  if (value == nullptr || !value->is_string() || !is_usable_text(value->as_string())) {
    return std::nullopt;
  }
  return value->as_string();
}

[[nodiscard]] json::Value text_or_null(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value();
}

}  // namespace

std::string_view to_string(PlanningSettingsError error) {
  switch (error) {
    case PlanningSettingsError::BlankText:
      return "Agreement preset, job number and PO number must be nonempty text.";
    case PlanningSettingsError::NotPositive:
      return to_string(MealPenaltyRulesError::NotPositive);
    case PlanningSettingsError::RateOutOfRange:
      return to_string(MealPenaltyRulesError::RateOutOfRange);
    case PlanningSettingsError::SettingsNotObject:
      return to_string(SettingsError::NotAnObject);
  }
  return {};
}

ProjectPlanningSettings planning_settings(const ProjectInfo& info) {
  return {.agreement_preset = stored_text(info.settings, "agreement_preset"),
          .meal_penalty_rules = configured_meal_penalty_rules(info),
          .job_number = stored_text(info.settings, "job_number"),
          .po_number = stored_text(info.settings, "po_number")};
}

std::expected<void, PlanningSettingsError> validate(const ProjectPlanningSettings& settings) {
  const std::array texts = {&settings.agreement_preset, &settings.job_number, &settings.po_number};
  for (const std::optional<std::string>* text : texts) {
    if (*text && !is_usable_text(**text)) return std::unexpected(PlanningSettingsError::BlankText);
  }
  if (settings.meal_penalty_rules) {
    if (const auto checked = check(*settings.meal_penalty_rules); !checked) {
      return std::unexpected(checked.error() == MealPenaltyRulesError::NotPositive
                                 ? PlanningSettingsError::NotPositive
                                 : PlanningSettingsError::RateOutOfRange);
    }
  }
  return {};
}

std::expected<void, PlanningSettingsError> set_planning_settings(
    ProjectDetails& details, const ProjectPlanningSettings& planning) {
  if (auto valid = validate(planning); !valid) return valid;
  json::Value& settings = details.settings;
  if (!set_setting(settings, "agreement_preset", text_or_null(planning.agreement_preset))) {
    return std::unexpected(PlanningSettingsError::SettingsNotObject);
  }
  // Once the first key is stored the object exists, so the rest cannot fail.
  const json::Value rules =
      planning.meal_penalty_rules ? json::to_value(*planning.meal_penalty_rules) : json::Value();
  static_cast<void>(set_setting(settings, "meal_penalty_rules", rules));
  static_cast<void>(set_setting(settings, "job_number", text_or_null(planning.job_number)));
  static_cast<void>(set_setting(settings, "po_number", text_or_null(planning.po_number)));
  return {};
}

}  // namespace kelvo
