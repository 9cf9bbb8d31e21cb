// RFC 3339 date-times with a UTC offset, as browsers and phones write them:
// "2024-05-01T10:15:00Z", "2024-05-01T10:15:00.250-07:00". A time without
// an offset is refused. Pure; safe from any thread.
#pragma once

#include "core/time/date_time.hpp"

#include <optional>
#include <string_view>

namespace kelvo::parsers::text {

// The date-time, or none when `text` is not RFC 3339 with an offset: "T"
// (or "t") between date and time, 1 to 9 fraction digits, "Z", "z" or
// "+HH:MM" / "-HH:MM", nothing around it. Leap seconds (":60") are refused.
[[nodiscard]] std::optional<OffsetDateTime> parse_rfc3339(std::string_view text);

}  // namespace kelvo::parsers::text
