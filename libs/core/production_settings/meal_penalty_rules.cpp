#include "core/production_settings/meal_penalty_rules.hpp"

#include "core/json/json.hpp"
#include "core/production_settings/settings.hpp"
#include "core/rules/turnaround.hpp"

namespace kelvo {
namespace {

constexpr std::uint32_t default_meal_interval_minutes = 360;
constexpr std::uint32_t default_penalty_minutes = 30;

}  // namespace

std::string_view to_string(MealPenaltyRulesError error) {
  switch (error) {
    case MealPenaltyRulesError::NotPositive:
      return "Meal interval and penalty increment must be positive.";
    case MealPenaltyRulesError::RateOutOfRange:
      return "Meal penalty rates must be nonnegative and within the supported cent range.";
  }
  return {};
}

std::expected<void, MealPenaltyRulesError> check(const MealPenaltyRules& rules) {
  if (rules.interval_minutes == 0 || rules.penalty_minutes == 0) {
    return std::unexpected(MealPenaltyRulesError::NotPositive);
  }
  for (const std::int64_t rate : rules.rates_cents) {
    if (rate < 0 || rate >= cent_limit)
      return std::unexpected(MealPenaltyRulesError::RateOutOfRange);
  }
  return {};
}

std::optional<MealPenaltyRules> configured_meal_penalty_rules(const json::Value& settings) {
  const json::Value* stored = setting(settings, "meal_penalty_rules");
  if (stored == nullptr) return std::nullopt;
  auto rules = json::from_value<MealPenaltyRules>(*stored);
  if (!rules || !check(*rules)) return std::nullopt;
  return *std::move(rules);
}

std::optional<MealPenaltyRules> configured_meal_penalty_rules(const ProjectInfo& info) {
  return configured_meal_penalty_rules(info.settings);
}

MealPenaltyRules meal_penalty_rules(const ProjectInfo& info) {
  if (auto configured = configured_meal_penalty_rules(info)) return *std::move(configured);
  MealPenaltyRules defaults{.interval_minutes = default_meal_interval_minutes,
                            .penalty_minutes = default_penalty_minutes};
  const json::Value* stored = setting(info.settings, "schedule_rules");
  if (stored != nullptr && (stored->is_object() || stored->is_array())) {
    const auto rules = json::from_value<ScheduleRules>(*stored);
    if (rules && rules->meal_interval_minutes != 0) {
      defaults.interval_minutes = rules->meal_interval_minutes;
    }
  }
  return defaults;
}

}  // namespace kelvo
