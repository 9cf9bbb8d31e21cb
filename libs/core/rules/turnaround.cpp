/*
 * Measures rests, work stretches and whole days in minutes and turns those past a rule's limit
 * into alerts. `shoot_day` walks the meals once, carrying the end of the last break forward, and
 * gives up on the first time out of order. `meals_of_call_sheet` produces the list that it
 * accepts.
 */
#include "core/rules/turnaround.hpp"

#include "core/time/date_time_arithmetic.hpp"

namespace kelvo {
namespace {

// A stretch longer than the interval; `std::int64_t` keeps the comparison
// exact for every u32 limit.
[[nodiscard]] bool exceeds(std::int64_t minutes, std::uint32_t limit) {
  return minutes > std::int64_t{limit};
}

}  // namespace

std::optional<Alert> ScheduleRules::turnaround(TurnaroundRole role,
                                               const PrimitiveDateTime& previous_wrap,
                                               const PrimitiveDateTime& next_call) const {
  const std::uint32_t minimum =
      role == TurnaroundRole::Cast ? cast_turnaround_minutes : crew_turnaround_minutes;
  const std::int64_t actual = minutes_between(previous_wrap, next_call);
  // The comparison is signed, so a call a minute or more before the wrap alerts even with a
  // minimum of 0.
  if (actual >= std::int64_t{minimum}) return std::nullopt;
  return alert::Turnaround{.actual_minutes = actual, .minimum_minutes = minimum};
}

std::optional<std::vector<Alert>> ScheduleRules::shoot_day(const PrimitiveDateTime& call,
                                                           const PrimitiveDateTime& wrap,
                                                           std::span<const Meal> meals,
                                                           std::uint32_t eighths) const {
  std::vector<Alert> alerts;
  // Starting at the call lets the first stretch be measured like those after a meal.
  PrimitiveDateTime previous_end = call;
  std::size_t stretch = 0;
  for (const Meal& meal : meals) {
    // Checked before measuring, so no length is negative. Equal times pass, and alerts already
    // gathered are dropped on refusal.
    if (meal.start < previous_end || meal.end < meal.start) return std::nullopt;
    const std::int64_t length = minutes_between(previous_end, meal.start);
    if (exceeds(length, meal_interval_minutes)) {
      alerts.emplace_back(alert::MealPenalty{.interval = stretch, .actual_minutes = length});
    }
    // Counts stretches without a penalty too, so `interval` is a position in the day.
    ++stretch;
    previous_end = meal.end;
  }
  // Without meals this compares the wrap with the call itself.
  if (wrap < previous_end) return std::nullopt;
  const std::int64_t last = minutes_between(previous_end, wrap);
  if (exceeds(last, meal_interval_minutes)) {
    alerts.emplace_back(alert::MealPenalty{.interval = stretch, .actual_minutes = last});
  }
  if (eighths > target_page_eighths) {
    alerts.emplace_back(alert::PageLoad{.eighths = eighths, .target_eighths = target_page_eighths});
  }
  // Meals count towards the day: 07:00 to 19:30 is 750 minutes, whatever the breaks.
  const std::int64_t day = minutes_between(call, wrap);
  if (exceeds(day, target_day_minutes)) {
    alerts.emplace_back(
        alert::DayLength{.actual_minutes = day, .target_minutes = target_day_minutes});
  }
  return alerts;
}

std::vector<Meal> meals_of_call_sheet(const CallSheet* sheet) {
  std::vector<Meal> out;
  if (sheet == nullptr) return out;
  out.reserve(sheet->meals.size());
  for (const CallSheetMeal& meal : sheet->meals)
    out.push_back({.start = meal.start, .end = meal.end});
  return out;
}

}  // namespace kelvo
