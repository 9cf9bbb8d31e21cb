// Local date-times of a shoot day built from its date and its times of
// day. A wrap before its call lies on the next day. Pure.
#pragma once

#include "core/time/date_time.hpp"
#include "core/time/date_time_arithmetic.hpp"

#include <cstdint>
#include <optional>

namespace kelvo::reports {

// The date at `time`; none without a time.
[[nodiscard]] inline std::optional<PrimitiveDateTime> on_date(Date date,
                                                              const std::optional<Time>& time) {
  if (!time) return std::nullopt;
  return PrimitiveDateTime{date, *time};
}

// One day later; the last representable moment when that would pass year
// 9999, so a day near the end of the calendar still has an end.
[[nodiscard]] inline PrimitiveDateTime next_day(const PrimitiveDateTime& value) {
  constexpr std::int64_t seconds_per_day = 86'400;
  if (auto later = add_seconds(value, seconds_per_day)) return *later;
  return {*Date::from_calendar(9999, 12, 31), *Time::from_hms_nano(23, 59, 59, 999'999'999)};
}

// `wrap` moved to the next day when it lies before `call`.
[[nodiscard]] inline std::optional<PrimitiveDateTime> wrap_after(
    const std::optional<PrimitiveDateTime>& call, const std::optional<PrimitiveDateTime>& wrap) {
  if (call && wrap && *wrap < *call) return next_day(*wrap);
  return wrap;
}

}  // namespace kelvo::reports
