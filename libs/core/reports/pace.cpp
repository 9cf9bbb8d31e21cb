#include "core/reports/pace.hpp"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace kelvo::reports {
namespace {

// A span kept as whole seconds and nanoseconds apart, so years up to 9999
// fit without overflow.
struct Span {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
};

std::int64_t seconds_since_epoch(const PrimitiveDateTime& value) {
  const std::chrono::sys_days days{std::chrono::year{value.date.year()} /
                                   static_cast<int>(value.date.month()) /
                                   static_cast<int>(value.date.day())};
  return days.time_since_epoch().count() * 86'400 + value.time.hour() * 3'600 +
         value.time.minute() * 60 + value.time.second();
}

void add(Span& total, const PrimitiveDateTime& from, const PrimitiveDateTime& to, int sign) {
  total.seconds += sign * (seconds_since_epoch(to) - seconds_since_epoch(from));
  total.nanoseconds +=
      sign * (std::int64_t{to.time.nanosecond()} - std::int64_t{from.time.nanosecond()});
}

}  // namespace

std::optional<UtcOffset> day_offset(const ProjectSnapshot& project, std::string_view shoot_day_id,
                                    std::optional<std::int16_t> utc_offset_minutes) {
  std::optional<std::int16_t> minutes = utc_offset_minutes;
  if (!minutes) {
    const std::vector<const Location*> places = project.shoot_day_locations(shoot_day_id);
    if (places.empty()) return std::nullopt;
    minutes = places.front()->utc_offset_minutes;
  }
  if (!minutes || *minutes < -720 || *minutes > 840) return std::nullopt;
  const auto offset = UtcOffset::from_hms(*minutes / 60, *minutes % 60, 0);
  if (!offset) return std::nullopt;
  return *offset;
}

std::int64_t working_minutes(const PrimitiveDateTime& from, const PrimitiveDateTime& to,
                             std::span<const CallSheetMeal> meals) {
  if (!(from < to)) return 0;
  std::vector<std::pair<PrimitiveDateTime, PrimitiveDateTime>> breaks;
  for (const CallSheetMeal& meal : meals) {
    const PrimitiveDateTime start = std::max(meal.start, from);
    const PrimitiveDateTime end = std::min(meal.end, to);
    if (start < end) breaks.emplace_back(start, end);
  }
  std::ranges::sort(breaks);
  Span total;
  add(total, from, to, 1);
  PrimitiveDateTime cursor = from;
  for (const auto& [start, end] : breaks) {
    if (!(cursor < end)) continue;
    add(total, std::max(start, cursor), end, -1);
    cursor = end;
  }
  // Whole seconds left, with the nanoseconds borrowed down, then whole minutes.
  const std::int64_t seconds = total.seconds + total.nanoseconds / 1'000'000'000 -
                               (total.nanoseconds % 1'000'000'000 < 0 ? 1 : 0);
  return seconds / 60;
}

}  // namespace kelvo::reports
