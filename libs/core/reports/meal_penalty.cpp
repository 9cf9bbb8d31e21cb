/*
 * Turns over-long work stretches of a shoot day into penalty entries with a count and, where rates
 * allow, an amount. for_day fixes the company's span from the recorded times and checks it, then
 * derives a span for each person who works and runs the same check on that. Each check hands its
 * alerts to penalties, which counts the started increments and gets their sum from priced. A
 * person's start is settled before the end, because the end is placed relative to it. Nothing is
 * kept between calls.
 */
#include "core/reports/meal_penalty.hpp"

#include "core/time/date_time_arithmetic.hpp"

#include <algorithm>
#include <limits>

namespace kelvo {
namespace {

constexpr std::int64_t nanos_per_hour = 3'600'000'000'000;

// Adds the listed rates one by one, then the last rate times the increments left over. Rates 2500
// and 5000 with a count of 3 give 7500 from the list plus one repeat of 5000, so 12500.
[[nodiscard]] std::optional<std::int64_t> priced(const MealPenaltyRules& rules,
                                                 std::uint32_t count) {
  // Has to come first: back() below is undefined on an empty vector.
  if (rules.rates_cents.empty()) return std::nullopt;
  const std::size_t listed = std::min<std::size_t>(count, rules.rates_cents.size());
  std::int64_t total = 0;
  for (std::size_t i = 0; i < listed; ++i) {
    if (__builtin_add_overflow(total, rules.rates_cents[i], &total)) return std::nullopt;
  }
  // listed is at most count, so this unsigned subtraction cannot wrap; it is 0 when the list
  // covers every increment.
  const auto beyond = static_cast<std::int64_t>(count - listed);
  std::int64_t repeated = 0;
  // The builtins return true on overflow, where plain signed arithmetic would be undefined. The
  // limit itself is already out of range.
  if (__builtin_mul_overflow(rules.rates_cents.back(), beyond, &repeated) ||
      __builtin_add_overflow(total, repeated, &total) || total >= cent_limit) {
    return std::nullopt;
  }
  return total;
}

// The cast widens the hour first so that the whole product is 64-bit; a day holds 86.4 trillion
// nanoseconds, far beyond 32 bits.
[[nodiscard]] std::int64_t nanos_of_day(Time t) {
  return ((static_cast<std::int64_t>(t.hour()) * 60 + t.minute()) * 60 + t.second()) *
             1'000'000'000 +
         t.nanosecond();
}

[[nodiscard]] std::optional<PrimitiveDateTime> on_date_moved(Date date, Time time,
                                                             std::int64_t days) {
  const auto moved = add_days(date, days);
  if (!moved) return std::nullopt;
  return PrimitiveDateTime{.date = *moved, .time = time};
}

// A person's own call placed on the company's date, or the neighbouring
// date when it lies more than 12 hours away in the day.
[[nodiscard]] PrimitiveDateTime person_start(const PrimitiveDateTime& company, Time own) {
  // Positive when the person's clock time is earlier in the day than the company's. Company 18:00
  // and own 02:00 give 16 hours, so the next date; company 02:00 and own 20:00 give -18, so the
  // date before. A gap of exactly 12 hours stays on the company's date.
  const std::int64_t ahead = nanos_of_day(company.time) - nanos_of_day(own);
  const std::int64_t shift = ahead > 12 * nanos_per_hour    ? 1
                             : ahead < -12 * nanos_per_hour ? -1
                                                            : 0;
  return on_date_moved(company.date, own, shift)
      .value_or(PrimitiveDateTime{.date = company.date, .time = own});
}

// Counts from the person's own start date, not the company's. A start at 18:00 with a wrap at
// 02:00 ends on the next date; a wrap equal to the start stays on the same date and gives an empty
// span.
[[nodiscard]] PrimitiveDateTime person_end(const PrimitiveDateTime& start,
                                           const PrimitiveDateTime& company_end, Time own) {
  const std::int64_t shift = own < start.time ? 1 : 0;
  return on_date_moved(start.date, own, shift).value_or(company_end);
}

// An empty field means the company's time applies; for_day fills it in.
struct OwnTimes {
  std::optional<Time> start = {};
  std::optional<Time> end = {};
};

// None when the person neither has a call on the sheet nor works the day.
[[nodiscard]] std::optional<OwnTimes> own_times(const Person& person, std::string_view person_id,
                                                const CallSheet* sheet, Date date,
                                                const std::set<std::string_view>& tagged) {
  if (sheet != nullptr) {
    // A crew entry ends the search, so a cast entry for the same person is ignored even if the
    // crew entry has no wrap.
    if (const auto crew = sheet->crew_calls.find(std::string(person_id));
        crew != sheet->crew_calls.end()) {
      return OwnTimes{.start = crew->second.call, .end = crew->second.wrap};
    }
    if (person.cast_element_id) {
      if (const auto cast = sheet->cast_calls.find(*person.cast_element_id);
          cast != sheet->cast_calls.end()) {
        return OwnTimes{.start = cast_start(cast->second), .end = cast->second.wrap};
      }
    }
  }
  if (person.work_days.contains(date) ||
      (person.cast_element_id && tagged.contains(*person.cast_element_id))) {
    return OwnTimes{};
  }
  return std::nullopt;
}

[[nodiscard]] std::vector<Meal> meals_within(std::span<const CallSheetMeal> meals,
                                             const PrimitiveDateTime& start,
                                             const PrimitiveDateTime& end) {
  std::vector<Meal> within;
  for (const CallSheetMeal& meal : meals) {
    // A meal that merely touches the span's edge is dropped; the others are cut to the span, so
    // the check never sees a meal reaching outside it.
    if (end <= meal.start || meal.end <= start) continue;
    within.push_back({.start = std::max(meal.start, start), .end = std::min(meal.end, end)});
  }
  return within;
}

}  // namespace

std::vector<MealPenalty> penalties(const MealPenaltyRules& rules, std::span<const Alert> alerts,
                                   const std::optional<std::string>& person_id) {
  constexpr auto u32_max = std::numeric_limits<std::uint32_t>::max();
  std::vector<MealPenalty> found;
  for (const Alert& alert : alerts) {
    const auto* stretch = std::get_if<alert::MealPenalty>(&alert);
    // These tests guard the steps below: the narrowing casts, the + 1 on the index, and the
    // division by penalty_minutes.
    if (stretch == nullptr || stretch->actual_minutes < 0 || stretch->actual_minutes > u32_max ||
        stretch->interval >= u32_max || rules.penalty_minutes == 0) {
      continue;
    }
    const auto worked = static_cast<std::uint32_t>(stretch->actual_minutes);
    if (worked <= rules.interval_minutes) continue;  // not late: nothing to price
    const std::uint32_t late = worked - rules.interval_minutes;
    // Rounds up without adding to late first, which could overflow. 71 late minutes at 30 each are
    // 2 full increments and 11 minutes over, so 3; exactly 30 is 1.
    const std::uint32_t count = late / rules.penalty_minutes + (late % rules.penalty_minutes != 0);
    found.push_back({.interval = static_cast<std::uint32_t>(stretch->interval + 1),
                     .worked_minutes = worked,
                     .late_minutes = late,
                     .person_id = person_id,
                     .penalty_count = count,
                     .amount_cents = priced(rules, count)});
  }
  return found;
}

namespace meals {

std::vector<MealPenalty> for_day(const ProjectSnapshot& snapshot, Date date, const CallSheet* sheet,
                                 const DailyActuals& actuals,
                                 const std::set<std::string_view>& scene_ids) {
  if (!actuals.call) return {};
  std::optional<PrimitiveDateTime> company_end;
  // The latest candidate wins, so a meal that ends after the wrap moves the day's end.
  const auto extend = [&](const PrimitiveDateTime& candidate) {
    if (!company_end || *company_end < candidate) company_end = candidate;
  };
  if (actuals.wrap) extend(*actuals.wrap);
  if (actuals.first_shot) extend(*actuals.first_shot);
  if (!actuals.meals.empty()) extend(actuals.meals.back().end);
  if (!company_end) return {};

  const PrimitiveDateTime& company_start = *actuals.call;
  const MealPenaltyRules rules = meal_penalty_rules(snapshot.project);
  // Only the meal interval matters; the other rules keep their defaults.
  const ScheduleRules schedule_rules{.meal_interval_minutes = rules.interval_minutes};
  const auto check = [&](const PrimitiveDateTime& start, const PrimitiveDateTime& end,
                         std::span<const Meal> meals, const std::optional<std::string>& person_id) {
    const auto alerts = schedule_rules.shoot_day(start, end, meals, 0);
    // When the check refuses a span, only that span's entries are lost; the company and the other
    // people are still reported.
    return alerts ? penalties(rules, *alerts, person_id) : std::vector<MealPenalty>{};
  };

  std::vector<Meal> company_meals;
  company_meals.reserve(actuals.meals.size());
  for (const CallSheetMeal& meal : actuals.meals) company_meals.push_back({meal.start, meal.end});
  std::vector<MealPenalty> found = check(company_start, *company_end, company_meals, std::nullopt);

  std::set<std::string_view> tagged;
  for (const SceneTag& tag : snapshot.tags) {
    if (scene_ids.contains(tag.scene_id)) tagged.insert(tag.element_id);
  }
  for (const auto& [person_id, person] : snapshot.people) {
    const auto own = own_times(person, person_id, sheet, date, tagged);
    if (!own) continue;
    const PrimitiveDateTime start =
        own->start ? person_start(company_start, *own->start) : company_start;
    PrimitiveDateTime end = own->end ? person_end(start, *company_end, *own->end) : *company_end;
    // Must run before the meals are clipped. Only the end is capped: a person called at 05:00
    // before a 06:00 company call keeps the extra hour.
    if (*company_end < end) end = *company_end;
    const std::vector<Meal> meals = meals_within(actuals.meals, start, end);
    const std::vector<MealPenalty> own_penalties = check(start, end, meals, person_id);
    found.insert(found.end(), own_penalties.begin(), own_penalties.end());
  }
  return found;
}

}  // namespace meals
}  // namespace kelvo
