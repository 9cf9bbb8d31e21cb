// The moment of an event as RFC 3339 text in UTC, as the store and the
// desktop stamp imports and openings. Pure; safe from any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace kelvo::store {

// "2026-03-01T09:30:12.25Z": seconds always, a fraction only when it is not
// zero and without trailing zeros. None for a year that four digits cannot
// hold.
[[nodiscard]] std::optional<std::string> utc_timestamp(std::chrono::system_clock::time_point now);

}  // namespace kelvo::store
