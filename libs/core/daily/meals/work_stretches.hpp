// The meal-break part of a shoot day's rule check: the work stretches of a
// day (call to the first meal, each meal's end to the next meal, the last
// meal's end or the call to wrap) that run longer than the meal interval.
// Kept beside the meal penalties until the scheduling rules' own shoot-day
// check serves them. Pure functions, safe from any thread.
#pragma once

#include "core/production/call_sheet_meal.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvo::meals {

// A stretch longer than the interval: its index counted from 0 and its
// length in whole minutes, truncated.
struct LongStretch {
  std::uint64_t interval = 0;
  std::int64_t actual_minutes = 0;
  friend bool operator==(const LongStretch&, const LongStretch&) = default;
};

// None when the times are out of order: a meal starting before the call or
// the previous meal's end, a meal ending before it starts, or a wrap before
// the last meal's end. Otherwise the stretches strictly longer than
// `meal_interval_minutes`, in day order.
[[nodiscard]] std::optional<std::vector<LongStretch>> long_stretches(
    std::uint32_t meal_interval_minutes, const PrimitiveDateTime& call,
    const PrimitiveDateTime& wrap, std::span<const CallSheetMeal> meals);

// Whole minutes from `from` to `to`, truncated toward zero (negative when
// `to` is earlier).
[[nodiscard]] std::int64_t minutes_between(const PrimitiveDateTime& from,
                                           const PrimitiveDateTime& to);

}  // namespace kelvo::meals
