// Whether a capture instant belongs to a shoot day. A day's window runs from
// its call to its wrap (the recorded actuals over the schedule), in the UTC
// offset of the day's first location, and may run past midnight.
// Plain values; every function here is pure and safe from any thread.
#pragma once

#include "core/daily/daily_records.hpp"
#include "core/model/shoot_day.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>

namespace kelvo {

enum class CaptureMatch : std::uint8_t {
  SameDate,  // not inside a timed window, but on the shoot day's date
  Inside,    // within the window; ranks above SameDate between two days
  Outside,   // belongs to another day
};

struct ShootDayWindow {
  std::optional<UtcOffset> utc_offset = {};  // none: the first location has none
  std::optional<PrimitiveDateTime> start = {};
  std::optional<PrimitiveDateTime> end = {};  // none: no wrap, or not after the start
  Date date = {};

  // Where `capture`, seen in the window's offset, falls. Never fails.
  [[nodiscard]] CaptureMatch capture_match(const OffsetDateTime& capture) const;

  friend bool operator==(const ShootDayWindow&, const ShootDayWindow&) = default;
};

// The window of `day`. `actuals`: the day's recorded actuals, if any.
// `first_location_utc_offset_minutes`: the offset of the first of the day's
// locations in the shoot-day location order, if that location has one; later
// locations never count. Offsets of 26 hours or more either way are ignored.
[[nodiscard]] ShootDayWindow shoot_day_window(
    const ShootDay& day, const DailyActuals* actuals,
    std::optional<std::int16_t> first_location_utc_offset_minutes);

}  // namespace kelvo
