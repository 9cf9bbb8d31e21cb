// The meal penalties of one shoot day: the work stretches that ran past the
// meal interval, first for the whole company from the day's recorded call,
// meals and wrap, then for each person called or working that day, each
// priced with the rules in force. Report values, written but never read.
// Pure functions, safe from any thread.
#pragma once

#include "core/daily/daily_records.hpp"
#include "core/json/record.hpp"
#include "core/production_settings/meal_penalty_rules.hpp"
#include "core/rules/turnaround.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct MealPenalty {
  std::uint32_t interval = 0;  // the stretch of the day, from 1
  std::uint32_t worked_minutes = 0;
  std::uint32_t late_minutes = 0;                 // beyond the interval
  std::optional<std::string> person_id = {};      // none: the whole company
  std::uint32_t penalty_count = 0;                // started increments
  std::optional<std::int64_t> amount_cents = {};  // none without a rate or past the money range
  friend bool operator==(const MealPenalty&, const MealPenalty&) = default;
};

// One entry per meal-penalty alert of a shoot-day check, in order, under
// `person_id`; other alerts are skipped, and so is a stretch whose minutes
// do not exceed the interval or do not fit 32 bits, or whose index is
// 2^32 - 1 or more. The amount sums the rates of the started
// increments, the last rate repeating; it is none without rates, on
// overflow, or at 10^15 cents or more.
[[nodiscard]] std::vector<MealPenalty> penalties(const MealPenaltyRules& rules,
                                                 std::span<const Alert> alerts,
                                                 const std::optional<std::string>& person_id);

namespace meals {

// The day's penalties: the company's first, then each person's in directory
// order. Empty without an actual call, or without any of wrap, first shot
// and a meal to end the day. `sheet` is the day's latest call sheet, if any;
// `scene_ids` the day's scenes, whose tagged cast elements count as working.
[[nodiscard]] std::vector<MealPenalty> for_day(const ProjectSnapshot& snapshot, Date date,
                                               const CallSheet* sheet, const DailyActuals& actuals,
                                               const std::set<std::string_view>& scene_ids);

}  // namespace meals
}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::MealPenalty> {
  static constexpr std::string_view name = "MealPenalty";
  static constexpr std::string_view module = "kelvo_core::daily::meals";
  static constexpr auto fields = std::tuple{
      field("interval", &MealPenalty::interval),
      field("worked_minutes", &MealPenalty::worked_minutes),
      field("late_minutes", &MealPenalty::late_minutes),
      field("person_id", &MealPenalty::person_id)
          .with_default()
          .omit_if<&is_none<std::string>>("Option::is_none")
          .documented(" `None` means the whole company, from the day's actual meals."),
      field("penalty_count", &MealPenalty::penalty_count)
          .documented(" Number of started penalty increments in this interval."),
      field("amount_cents", &MealPenalty::amount_cents)
          .with_codec<PlainNumberCodec<std::optional<std::int64_t>>>()
          .with_default()
          .omit_if<&is_none<std::int64_t>>("Option::is_none")
          .documented(" Per-person planning estimate. `None` until a rate is known."),
  };
};
