// Working time of a shoot day: the span between two local date-times with
// the meal breaks taken out. Pure function; safe from any thread.
#pragma once

#include "core/production/call_sheet_meal.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <span>

namespace kelvo::reports {

// Whole minutes from `from` to `to` minus the union of the meals clipped to
// that span, rounded down; 0 when `to` is not after `from`.
[[nodiscard]] std::int64_t working_minutes(const PrimitiveDateTime& from, const PrimitiveDateTime& to,
                                           std::span<const CallSheetMeal> meals);

}  // namespace kelvo::reports
