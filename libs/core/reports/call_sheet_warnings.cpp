/*
 * Walks the shoot days in calendar order and gathers the warnings of each reported day, first
 * those of single people, then those of the day as a whole. A day's people are merged from the
 * scheduled cast and the latest call sheet, and missing own times fall back to the day's general
 * call and estimated wrap. A map of last known wraps is carried from day to day to measure rest,
 * so days outside the report still pass through the part that updates it. Finished warnings wait
 * in a second map whose key gives the report order.
 */
#include "core/reports/call_sheet_warnings.hpp"

#include "core/json/json.hpp"
#include "core/production_settings/settings.hpp"
#include "core/reports/call_sheet_content.hpp"
#include "core/reports/day_times_internal.hpp"
#include "core/reports/schedule_totals.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace kelvo::reports {
namespace {

constexpr std::uint32_t default_page_target = 40;
constexpr std::uint32_t microdrama_page_target = 120;

// Crew (false) before cast (true), then the id in byte order.
using PersonKey = std::pair<bool, std::string_view>;

struct OwnTimes {
  std::optional<Time> call = {};
  std::optional<Time> wrap = {};
};

ScheduleRules configured_rules(const ProjectSnapshot& project) {
  ScheduleRules rules;
  const json::Value* stored = setting(project.project.settings, "schedule_rules");
  if (stored != nullptr && (stored->is_object() || stored->is_array())) {
    if (auto read = json::from_value<ScheduleRules>(*stored)) rules = *read;
  }
  // Only a stored target overrides the template's; one that failed to read
  // leaves the plain default in place.
  const json::Value* target = stored == nullptr ? nullptr : stored->find("target_page_eighths");
  // An explicit null counts as not stored. Rules stored as an array have no member to find, so the
  // template's target replaces whatever the array gave.
  if (target == nullptr || target->is_null()) {
    rules.target_page_eighths = project.budget.template_ == BudgetTemplate::VerticalMicrodrama
                                    ? microdrama_page_target
                                    : default_page_target;
  }
  return rules;
}

// Scheduled cast go in first with no times, so that the call sheet's entries overwrite them. A
// cast call on the sheet counts even if that person is not scheduled on the day. The keys only
// view the ids, which must outlive the map.
std::map<PersonKey, OwnTimes> people_of_day(const std::set<std::string_view>* scheduled,
                                            const std::set<std::string_view>& cast_set,
                                            const CallSheet* sheet) {
  std::map<PersonKey, OwnTimes> people;
  if (scheduled != nullptr) {
    for (const std::string_view id : *scheduled) {
      if (cast_set.contains(id)) people[{true, id}] = {};
    }
  }
  if (sheet == nullptr) return people;
  for (const auto& [id, times] : sheet->cast_calls) {
    people[{true, id}] = {.call = cast_start(times), .wrap = times.wrap};
  }
  for (const auto& [id, times] : sheet->crew_calls) {
    people[{false, id}] = {.call = times.call, .wrap = times.wrap};
  }
  return people;
}

// The day's meals that overlap the person's shift, clipped to it.
std::vector<Meal> meals_within(std::span<const Meal> meals, const PrimitiveDateTime& call,
                               const PrimitiveDateTime& wrap) {
  std::vector<Meal> clipped;
  for (const Meal& meal : meals) {
    // Strict bounds leave out a meal that only touches the shift. With a call at 12:15, a meal
    // from 12:00 to 12:30 is cut to 12:15 to 12:30; with a call at 12:30 it is dropped.
    if (meal.start < wrap && meal.end > call) {
      clipped.push_back({.start = std::max(meal.start, call), .end = std::min(meal.end, wrap)});
    }
  }
  return clipped;
}

std::vector<Alert> page_load_only(std::uint32_t eighths, std::uint32_t target) {
  if (eighths <= target) return {};
  return {alert::PageLoad{.eighths = eighths, .target_eighths = target}};
}

}  // namespace

std::vector<CallSheetWarnings> call_sheet_warnings(const ProjectSnapshot& project,
                                                   std::optional<std::string_view> shoot_day_id) {
  const ScheduleRules rules = configured_rules(project);
  const ScheduledElements scheduled = ScheduledElements::build(project);
  std::set<std::string_view> cast_set;
  for (const auto& [id, element] : project.elements) {
    if (is_cast(element)) cast_set.insert(id);
  }

  auto days = project.ordered_shoot_days();
  std::ranges::stable_sort(days, [](const auto& a, const auto& b) {
    return std::tie(a.second->date, a.second->day_num, a.first) <
           std::tie(b.second->date, b.second->day_num, b.first);
  });

  // The keys are views, so the ids they point at must stay in place for the whole walk, not just
  // for the day that added them.
  std::map<PersonKey, PrimitiveDateTime> previous_wraps;
  // Keyed by the report order: day number, date, id.
  std::map<std::tuple<std::uint32_t, Date, std::string_view>, CallSheetWarnings> reported;

  for (const auto& [day_id, day] : days) {
    const CallSheet* sheet = project.latest_call_sheet(day_id);
    const auto scheduled_here = scheduled.elements_by_day.find(day_id);
    const std::set<std::string_view>* day_elements =
        scheduled_here == scheduled.elements_by_day.end() ? nullptr : &scheduled_here->second;
    const bool is_reported = !shoot_day_id || *shoot_day_id == day_id;

    const auto eighths_here = scheduled.eighths_by_day.find(day_id);
    const std::uint32_t eighths =
        eighths_here == scheduled.eighths_by_day.end() ? 0 : eighths_here->second;
    const std::vector<Meal> meals = meals_of_call_sheet(sheet);
    const auto day_call = on_date(day->date, day->general_call);
    const auto day_wrap = wrap_after(day_call, on_date(day->date, day->est_wrap));

    CallSheetWarnings warnings{.shoot_day_id = std::string(day_id), .page_eighths = eighths};
    for (const auto& [key, own] : people_of_day(day_elements, cast_set, sheet)) {
      const auto& [cast, person_id] = key;
      const auto call = on_date(day->date, own.call ? own.call : day->general_call);
      // Each time falls back by itself, and the wrap is dated from the person's call: with an
      // estimated wrap of 18:00, an own call at 20:00 puts the wrap on the next date.
      const auto wrap = wrap_after(call, on_date(day->date, own.wrap ? own.wrap : day->est_wrap));

      std::optional<PrimitiveDateTime> previous_wrap;
      // The earlier wrap is read before today's replaces it. Someone present without a known wrap
      // loses the stored one, or the next rest would be measured across the shift in between.
      // Someone absent is not visited and keeps it.
      if (const auto stored = previous_wraps.find(key); stored != previous_wraps.end()) {
        previous_wrap = stored->second;
        if (!wrap) previous_wraps.erase(stored);
      }
      if (wrap) previous_wraps.insert_or_assign(key, *wrap);
      if (!is_reported) continue;

      if (cast && !own.call && day_elements != nullptr && day_elements->contains(person_id)) {
        warnings.cast_missing_call.emplace_back(person_id);
      }
      if (call && previous_wrap) {
        const auto role = cast ? TurnaroundRole::Cast : TurnaroundRole::Crew;
        if (auto alert = rules.turnaround(role, *previous_wrap, *call)) {
          warnings.turnaround.push_back(
              {.person_id = std::string(person_id), .cast = cast, .alert = *alert});
        }
      }
      // People on the day's own hours are covered by the day's check further down. Pages are
      // passed as 0 because page load belongs to the day, not to a person.
      if (call && wrap && (call != day_call || wrap != day_wrap)) {
        const auto alerts = rules.shoot_day(*call, *wrap, meals_within(meals, *call, *wrap), 0);
        // No value means the rules rejected the order of the times; the person then adds no alert.
        for (const Alert& alert : alerts.value_or(std::vector<Alert>{})) {
          if (!std::holds_alternative<alert::MealPenalty>(alert)) continue;
          warnings.individual_meals.push_back(
              {.person_id = std::string(person_id), .cast = cast, .alert = alert});
        }
      }
    }
    if (!is_reported) continue;

    std::optional<std::vector<Alert>> checked;
    // Unknown times and a rejected order both leave `checked` empty, but only the second sets the
    // flag. Either way the pages are still compared: 41 eighths against a target of 40 give an
    // alert, 40 give none.
    if (day_call && day_wrap) checked = rules.shoot_day(*day_call, *day_wrap, meals, eighths);
    warnings.invalid_shift_order = day_call && day_wrap && !checked;
    warnings.schedule =
        checked ? *std::move(checked) : page_load_only(eighths, rules.target_page_eighths);
    warnings.shoot_duration_minutes = strip_minutes(project, day_id);
    warnings.missing_hospital = call_sheet_missing_hospital(project, day_id);
    reported.insert_or_assign({day->day_num, day->date, day_id}, std::move(warnings));
  }

  std::vector<CallSheetWarnings> result;
  result.reserve(reported.size());
  for (auto& [order, warnings] : reported) result.push_back(std::move(warnings));
  return result;
}

}  // namespace kelvo::reports
