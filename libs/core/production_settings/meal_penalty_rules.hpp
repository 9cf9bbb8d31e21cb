// The meal penalty rules a production plans with: the longest work stretch
// without a meal, the length of one penalty increment and the price of each
// increment in cents (the last rate repeats). Kept in the project settings
// under "meal_penalty_rules". Plain values; pure functions, safe from any
// thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/production/project_info.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvo {

struct MealPenaltyRules {
  std::uint32_t interval_minutes = 0;          // greater than 0
  std::uint32_t penalty_minutes = 0;           // greater than 0
  std::vector<std::int64_t> rates_cents = {};  // each within 0..10^15 - 1; may be empty
  friend bool operator==(const MealPenaltyRules&, const MealPenaltyRules&) = default;
};

// Every amount of money stays below this many cents.
inline constexpr std::int64_t cent_limit = 1'000'000'000'000'000;

enum class MealPenaltyRulesError : std::uint8_t {
  NotPositive,  // an interval or increment of 0
  RateOutOfRange,
};

// "Meal interval and penalty increment must be positive." or "Meal penalty
// rates must be nonnegative and within the supported cent range."
[[nodiscard]] std::string_view to_string(MealPenaltyRulesError error);

// Refuses a zero interval or increment first, then the first rate outside
// 0..10^15 - 1.
[[nodiscard]] std::expected<void, MealPenaltyRulesError> check(const MealPenaltyRules& rules);

// The rules stored in `settings` when they read and pass `check`; none
// otherwise, silently.
[[nodiscard]] std::optional<MealPenaltyRules> configured_meal_penalty_rules(
    const json::Value& settings);
[[nodiscard]] std::optional<MealPenaltyRules> configured_meal_penalty_rules(
    const ProjectInfo& info);

// The rules in force: the configured ones, else no rates, 30-minute
// increments and the meal interval of the stored "schedule_rules" when they
// read and it is not 0, else 360 minutes. Never fails.
[[nodiscard]] MealPenaltyRules meal_penalty_rules(const ProjectInfo& info);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::MealPenaltyRules> {
  static constexpr std::string_view name = "MealPenaltyRules";
  static constexpr std::string_view module = "kelvo_core::daily::meals";
  static constexpr std::string_view doc =
      " Editable planning assumptions. The last configured rate repeats for further increments.";
  static constexpr auto fields = std::tuple{
      field("interval_minutes", &MealPenaltyRules::interval_minutes),
      field("penalty_minutes", &MealPenaltyRules::penalty_minutes),
      field("rates_cents", &MealPenaltyRules::rates_cents).with_default(),
  };
};
