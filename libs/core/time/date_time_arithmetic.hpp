// Checked arithmetic on dates and local date-times, and moving an offset
// date-time to another UTC offset. Results that would leave the years
// -9999..9999 are none, never wrapped. Pure functions, safe from any thread.
#pragma once

#include "core/time/date_time.hpp"

#include <compare>
#include <cstdint>
#include <optional>

namespace kelvo {

// Whole minutes from `from` to `to`, every part down to the nanosecond
// counted, rounded toward zero; negative when `to` is earlier. No time zone
// or daylight-saving shift applies.
[[nodiscard]] std::int64_t minutes_between(const PrimitiveDateTime& from,
                                           const PrimitiveDateTime& to);

// `value` moved by `seconds`; none outside the representable years.
[[nodiscard]] std::optional<PrimitiveDateTime> add_seconds(const PrimitiveDateTime& value,
                                                           std::int64_t seconds);

// `value` moved by whole `days`; none outside the representable years.
[[nodiscard]] std::optional<Date> add_days(Date value, std::int64_t days);

// The local date and time of the moment `value` at `offset`; none when the
// date would fall outside the representable years.
[[nodiscard]] std::optional<PrimitiveDateTime> local_at(const OffsetDateTime& value,
                                                        UtcOffset offset);

}  // namespace kelvo
