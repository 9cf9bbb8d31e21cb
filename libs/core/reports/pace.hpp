// Timing of a shoot day: the UTC offset in force for it, and the working
// time between two local date-times with the meal breaks taken out. Pure
// functions; safe from any thread while the snapshot is not changed.
#pragma once

#include "core/production/call_sheet_meal.hpp"
#include "core/production/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvo::reports {

// The explicit offset when given, else that of the day's first location;
// none without one or when it lies outside UTC-12:00 to UTC+14:00 (an
// explicit value out of range does not fall back to the location).
[[nodiscard]] std::optional<UtcOffset> day_offset(const ProjectSnapshot& project,
                                                  std::string_view shoot_day_id,
                                                  std::optional<std::int16_t> utc_offset_minutes);

// Whole minutes from `from` to `to` minus the union of the meals clipped to
// that span, rounded down; 0 when `to` is not after `from`.
[[nodiscard]] std::int64_t working_minutes(const PrimitiveDateTime& from, const PrimitiveDateTime& to,
                                           std::span<const CallSheetMeal> meals);

}  // namespace kelvo::reports
