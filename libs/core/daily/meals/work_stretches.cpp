#include "core/daily/meals/work_stretches.hpp"

#include "core/time/date_time_arithmetic.hpp"

#include <chrono>

namespace kelvo::meals {
namespace {

// Seconds since 1970-01-01 00:00:00; every representable year fits.
[[nodiscard]] std::int64_t seconds_since_epoch(const PrimitiveDateTime& at) {
  const std::chrono::year_month_day ymd{std::chrono::year(at.date.year()),
                                        std::chrono::month(at.date.month()),
                                        std::chrono::day(at.date.day())};
  const std::int64_t days = std::chrono::sys_days(ymd).time_since_epoch().count();
  return days * 86'400 + at.time.hour() * 3'600 + at.time.minute() * 60 + at.time.second();
}

[[nodiscard]] bool before(const PrimitiveDateTime& a, const PrimitiveDateTime& b) {
  return compare(a, b) == std::strong_ordering::less;
}

}  // namespace

std::int64_t minutes_between(const PrimitiveDateTime& from, const PrimitiveDateTime& to) {
  std::int64_t seconds = seconds_since_epoch(to) - seconds_since_epoch(from);
  const std::int64_t nanos =
      static_cast<std::int64_t>(to.time.nanosecond()) - from.time.nanosecond();
  // A fraction of a second against the sign of the whole seconds takes one
  // of them away, so whole seconds alone decide the truncated minutes.
  if (seconds > 0 && nanos < 0) --seconds;
  if (seconds < 0 && nanos > 0) ++seconds;
  return seconds / 60;
}

std::optional<std::vector<LongStretch>> long_stretches(std::uint32_t meal_interval_minutes,
                                                       const PrimitiveDateTime& call,
                                                       const PrimitiveDateTime& wrap,
                                                       std::span<const CallSheetMeal> meals) {
  std::vector<LongStretch> found;
  const PrimitiveDateTime* stretch_start = &call;
  std::uint64_t index = 0;
  const auto close_stretch = [&](const PrimitiveDateTime& end) {
    const std::int64_t minutes = minutes_between(*stretch_start, end);
    if (minutes > static_cast<std::int64_t>(meal_interval_minutes)) {
      found.push_back({.interval = index, .actual_minutes = minutes});
    }
    ++index;
  };
  for (const CallSheetMeal& meal : meals) {
    if (before(meal.start, *stretch_start) || before(meal.end, meal.start)) return std::nullopt;
    close_stretch(meal.start);
    stretch_start = &meal.end;
  }
  if (!meals.empty() && before(wrap, *stretch_start)) return std::nullopt;
  close_stretch(wrap);
  return found;
}

}  // namespace kelvo::meals
