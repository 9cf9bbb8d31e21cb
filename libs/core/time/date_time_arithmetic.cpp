#include "core/time/date_time_arithmetic.hpp"

#include <chrono>

namespace kelvo {
namespace {

constexpr std::int64_t seconds_per_day = 86'400;

[[nodiscard]] std::int64_t days_since_epoch(Date date) {
  const std::chrono::sys_days day = std::chrono::year{date.year()} /
                                    static_cast<int>(date.month()) / static_cast<int>(date.day());
  return day.time_since_epoch().count();
}

[[nodiscard]] std::int64_t seconds_of_day(Time time) {
  return std::int64_t{time.hour()} * 3600 + std::int64_t{time.minute()} * 60 + time.second();
}

// The local date-time `seconds` after 1970-01-01 00:00:00, with `nanosecond`.
[[nodiscard]] std::optional<PrimitiveDateTime> from_epoch_seconds(std::int64_t seconds,
                                                                  std::uint32_t nanosecond) {
  std::int64_t days = seconds / seconds_per_day;
  std::int64_t rest = seconds % seconds_per_day;
  if (rest < 0) {
    rest += seconds_per_day;
    --days;
  }
  // Beyond the years -9999..9999 either way (-9999-01-01 is 4,371,587 days
  // before the epoch); keeps chrono's day count within its int.
  constexpr std::int64_t day_limit = 8'000'000;
  if (days < -day_limit || days > day_limit) return std::nullopt;
  const std::chrono::year_month_day ymd{
      std::chrono::sys_days{std::chrono::days{static_cast<int>(days)}}};
  const auto date =
      Date::from_calendar(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                          static_cast<unsigned>(ymd.day()));
  if (!date) return std::nullopt;
  const auto time = Time::from_hms_nano(static_cast<std::uint32_t>(rest / 3600),
                                        static_cast<std::uint32_t>(rest / 60 % 60),
                                        static_cast<std::uint32_t>(rest % 60), nanosecond);
  if (!time) return std::nullopt;
  return PrimitiveDateTime{.date = *date, .time = *time};
}

[[nodiscard]] std::int64_t epoch_seconds(const PrimitiveDateTime& value) {
  return days_since_epoch(value.date) * seconds_per_day + seconds_of_day(value.time);
}

}  // namespace

std::int64_t minutes_between(const PrimitiveDateTime& from, const PrimitiveDateTime& to) {
  std::int64_t seconds = epoch_seconds(to) - epoch_seconds(from);
  const std::int64_t nanos = std::int64_t{to.time.nanosecond()} - from.time.nanosecond();
  // A fraction against the sign of the whole seconds takes one second off
  // them; a fraction with it, below one second, never reaches the next
  // whole minute.
  if (seconds > 0 && nanos < 0) --seconds;
  if (seconds < 0 && nanos > 0) ++seconds;
  return seconds / 60;
}

std::optional<PrimitiveDateTime> add_seconds(const PrimitiveDateTime& value, std::int64_t seconds) {
  // Every representable date-time lies within ±2^39 seconds of the epoch.
  constexpr std::int64_t step_limit = std::int64_t{1} << 40;
  if (seconds < -step_limit || seconds > step_limit) return std::nullopt;
  return from_epoch_seconds(epoch_seconds(value) + seconds, value.time.nanosecond());
}

std::optional<Date> add_days(Date value, std::int64_t days) {
  constexpr std::int64_t seconds_per_day = 86'400;
  constexpr std::int64_t day_limit = (std::int64_t{1} << 40) / seconds_per_day;
  if (days < -day_limit || days > day_limit) return std::nullopt;
  const auto moved = add_seconds(PrimitiveDateTime{.date = value}, days * seconds_per_day);
  if (!moved) return std::nullopt;
  return moved->date;
}

std::optional<PrimitiveDateTime> local_at(const OffsetDateTime& value, UtcOffset offset) {
  const PrimitiveDateTime local{.date = value.date, .time = value.time};
  return add_seconds(local, std::int64_t{offset.whole_seconds()} - value.offset.whole_seconds());
}

}  // namespace kelvo
