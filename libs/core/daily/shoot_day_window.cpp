#include "core/daily/shoot_day_window.hpp"

#include "core/time/date_time_arithmetic.hpp"

#include <cstdlib>

namespace kelvo {
namespace {

constexpr std::int64_t seconds_per_day = 86'400;
// UTC offsets stay strictly below 26 hours either way.
constexpr std::int32_t max_offset_seconds = 93'599;

[[nodiscard]] std::optional<UtcOffset> window_offset(std::optional<std::int16_t> minutes) {
  if (!minutes) return std::nullopt;
  const std::int32_t seconds = std::int32_t{*minutes} * 60;
  if (std::abs(seconds) > max_offset_seconds) return std::nullopt;
  const auto offset = UtcOffset::from_hms(seconds / 3600, seconds / 60 % 60, 0);
  return offset ? std::optional(*offset) : std::nullopt;
}

// The scheduled end rolls past midnight when it is earlier than the call it
// is reckoned from.
[[nodiscard]] std::optional<PrimitiveDateTime> estimated_end(
    const ShootDay& day, const std::optional<PrimitiveDateTime>& reference) {
  if (!day.est_wrap || !reference) return std::nullopt;
  const PrimitiveDateTime candidate{.date = day.date, .time = *day.est_wrap};
  if (*reference <= candidate) return candidate;
  return add_seconds(candidate, seconds_per_day);
}

}  // namespace

ShootDayWindow shoot_day_window(const ShootDay& day, const DailyActuals* actuals,
                                std::optional<std::int16_t> first_location_utc_offset_minutes) {
  const std::optional<PrimitiveDateTime> actual_call =
      actuals != nullptr ? actuals->call : std::nullopt;
  const std::optional<PrimitiveDateTime> actual_wrap =
      actuals != nullptr ? actuals->wrap : std::nullopt;
  std::optional<PrimitiveDateTime> scheduled_call;
  if (day.general_call)
    scheduled_call = PrimitiveDateTime{.date = day.date, .time = *day.general_call};

  ShootDayWindow window{.utc_offset = window_offset(first_location_utc_offset_minutes),
                        .start = actual_call ? actual_call : scheduled_call,
                        .date = day.date};
  // The roll past midnight follows the schedule; the actual call stands in
  // only when nothing was scheduled.
  window.end =
      actual_wrap ? actual_wrap : estimated_end(day, scheduled_call ? scheduled_call : actual_call);
  const PrimitiveDateTime midnight{.date = day.date, .time = {}};
  if (window.end && (*window.end <= midnight || (window.start && *window.end <= *window.start))) {
    window.end.reset();
  }
  return window;
}

CaptureMatch ShootDayWindow::capture_match(const OffsetDateTime& capture) const {
  PrimitiveDateTime local{.date = capture.date, .time = capture.time};
  if (utc_offset && *utc_offset != capture.offset) {
    if (const auto moved = local_at(capture, *utc_offset)) local = *moved;
  }
  const bool on_date = local.date == date;
  if (!end) return on_date ? CaptureMatch::SameDate : CaptureMatch::Outside;
  if (*end <= local) return CaptureMatch::Outside;
  if (start) {
    if (*start <= local) return CaptureMatch::Inside;
    return on_date ? CaptureMatch::SameDate : CaptureMatch::Outside;
  }
  return local.date >= date ? CaptureMatch::Inside : CaptureMatch::Outside;
}

}  // namespace kelvo
