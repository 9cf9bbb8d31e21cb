#include "core/daily/meals/meal_penalty_rules.hpp"

#include "core/json/json.hpp"
#include "core/production_settings/settings.hpp"

namespace kelvo {
namespace {

constexpr std::uint32_t default_meal_interval_minutes = 360;
constexpr std::uint32_t default_penalty_minutes = 30;

// The stored scheduling rule set, read only for its meal interval; its
// fields and defaults decide whether the stored value reads at all.
struct StoredScheduleRules {
  std::uint32_t cast_turnaround_minutes = 720;
  std::uint32_t crew_turnaround_minutes = 600;
  std::uint32_t meal_interval_minutes = default_meal_interval_minutes;
  std::uint32_t target_page_eighths = 40;
  std::uint32_t target_day_minutes = 720;
};

constexpr std::uint32_t cast_turnaround() { return 720; }
constexpr std::uint32_t crew_turnaround() { return 600; }
constexpr std::uint32_t meal_interval() { return default_meal_interval_minutes; }
constexpr std::uint32_t target_eighths() { return 40; }
constexpr std::uint32_t target_day() { return 720; }

}  // namespace
}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::StoredScheduleRules> {
  static constexpr std::string_view name = "ScheduleRules";
  static constexpr auto fields = std::tuple{
      field("cast_turnaround_minutes", &StoredScheduleRules::cast_turnaround_minutes)
          .with_default(&cast_turnaround),
      field("crew_turnaround_minutes", &StoredScheduleRules::crew_turnaround_minutes)
          .with_default(&crew_turnaround),
      field("meal_interval_minutes", &StoredScheduleRules::meal_interval_minutes)
          .with_default(&meal_interval),
      field("target_page_eighths", &StoredScheduleRules::target_page_eighths)
          .with_default(&target_eighths),
      field("target_day_minutes", &StoredScheduleRules::target_day_minutes)
          .with_default(&target_day),
  };
};

namespace kelvo {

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
    if (rate < 0 || rate >= cent_limit) return std::unexpected(MealPenaltyRulesError::RateOutOfRange);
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
    const auto rules = json::from_value<StoredScheduleRules>(*stored);
    if (rules && rules->meal_interval_minutes != 0) {
      defaults.interval_minutes = rules->meal_interval_minutes;
    }
  }
  return defaults;
}

}  // namespace kelvo
