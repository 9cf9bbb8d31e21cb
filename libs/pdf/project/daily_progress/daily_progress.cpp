/*
 * Turns the figures of one shoot day into the texts of its progress report and compiles them to a
 * PDF. The builder at the end calls daily_progress_input, which gets the numbers from
 * kelvo::daily_progress and writes them as seven rows, the penalty rows and the notes. Actual
 * times go through dated_clock, so one that falls on another date than the shoot day shows it. An
 * unknown day is the failure raised here; the builder passes it on before compiling anything.
 */
#include "pdf/project/daily_progress/daily_progress.hpp"

#include "core/production_settings/project_defaults.hpp"
#include "core/reports/daily_progress.hpp"
#include "core/reports/daylight.hpp"
#include "core/script/eighths.hpp"
#include "core/text/white_space.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/project/money/hundredths.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>

#include <limits>
#include <optional>

namespace kelvo::pdf {
namespace daily_progress {
namespace {

// Gives std::to_string one fixed signature, so that its address fits the function pointer that
// counts() takes.
std::string decimal(std::uint32_t count) { return std::to_string(count); }

std::string maybe_dated(const std::optional<PrimitiveDateTime>& at, const Date& day) {
  return at ? dated_clock(*at, day) : std::string();
}

// Each end is dated on its own: on a March 4 day, a meal from 11:45 PM to 12:15 AM reads "11:45 PM
// – 2025-03-05 12:15 AM". No meals give an empty text.
std::string meals_text(std::span<const CallSheetMeal> meals, const Date& day) {
  std::string out;
  for (const CallSheetMeal& meal : meals) {
    if (!out.empty()) out += ", ";
    out += fmt::format("{} – {}", dated_clock(meal.start, day), dated_clock(meal.end, day));
  }
  return out;
}

}  // namespace

std::string page_eighths_text(std::uint64_t eighths) {
  // The largest 32-bit value still goes to page_text; 4294967296 is the first to print raw.
  if (eighths > std::numeric_limits<std::uint32_t>::max()) return fmt::format("{}/8", eighths);
  return page_text(eighths);
}

std::string dated_clock(const PrimitiveDateTime& at, const Date& day) {
  const std::string time = kelvo::reports::twelve_hour_time(at.time);
  // The dates are compared for equality, so a time on an earlier date is prefixed just like one
  // after midnight.
  return at.date == day ? time : fmt::format("{} {}", text_form(at.date), time);
}

std::vector<std::string> penalty_row(const MealPenalty& penalty, const ProjectSnapshot& snapshot,
                                     std::string_view currency) {
  std::string who = "Company shift (per person)";
  if (penalty.person_id) {
    // A person missing from the snapshot is no error: the row falls back to the stored id, so the
    // penalty still shows.
    const Person* person = json::find_keyed<Person>(snapshot.people, *penalty.person_id);
    who = person ? person->name : *penalty.person_id;
  }
  // The cells have no names in the View, so their order is the contract with whatever prints them.
  // The amount is tested for presence, not value: zero cents print as an amount, and only a
  // missing one gives the dash.
  return {
      std::move(who),
      std::to_string(penalty.interval),
      std::to_string(penalty.worked_minutes),
      std::to_string(penalty.late_minutes),
      std::to_string(penalty.penalty_count),
      penalty.amount_cents
          ? fmt::format("{} {}", currency, money::hundredths(*penalty.amount_cents))
          : std::string("—"),
  };
}

std::expected<View, PdfError> daily_progress_input(const Project& project,
                                                   std::string_view shoot_day_id) {
  const ProjectSnapshot& snapshot = project.snapshot();
  // Qualified, because the bare name would find the enclosing namespace instead of the function.
  const auto progress = kelvo::daily_progress(snapshot, shoot_day_id);
  if (!progress)
    return std::unexpected(data_error(fmt::format("shoot day {} was not found", shoot_day_id)));
  const Date& day = progress->date;
  const DailyActuals& actual = progress->actuals;
  // Scheduled call, first shot and wrap are clock times without a date, so clock() writes them
  // plainly; the actual ones carry a date and are compared with `day`. Row order here is the order
  // in the view, and a time that was not recorded leaves its cell empty without dropping the row.
  View view{
      .production = snapshot.project.title,
      .day = progress->day_number,
      .date = date(day),
      .revision = project.revision(),
      .rows =
          {
              counts<std::uint32_t>("Scenes", progress->scheduled.scenes,
                                    progress->completed.scenes, &decimal),
              counts<std::uint64_t>("Pages", progress->scheduled.page_eighths,
                                    progress->completed.page_eighths, &page_eighths_text),
              counts<std::uint32_t>("Setups", progress->scheduled.setups,
                                    progress->completed.setups, &decimal),
              {.label = "Call",
               .scheduled = clock(progress->scheduled_call),
               .actual = maybe_dated(actual.call, day)},
              {.label = "First shot",
               .scheduled = clock(progress->scheduled_first_shot),
               .actual = maybe_dated(actual.first_shot, day)},
              {.label = "Meals",
               .scheduled = meals_text(progress->scheduled_meals, day),
               .actual = meals_text(actual.meals, day)},
              {.label = "Wrap",
               .scheduled = clock(progress->scheduled_wrap),
               .actual = maybe_dated(actual.wrap, day)},
          },
      .penalties = {},
      .notes = std::string(text::trim_white_space(actual.notes)),
  };
  // Kept as a string of its own, since penalty_row takes only a view of it for each row.
  const std::string currency = project_defaults(snapshot.project).currency;
  for (const MealPenalty& penalty : progress->meal_penalties)
    view.penalties.push_back(penalty_row(penalty, snapshot, currency));
  return view;
}

}  // namespace daily_progress

std::expected<Bytes, PdfError> builders::daily_progress(const Project& project,
                                                        const request::DailyProgress& request,
                                                        const Printing& printing) {
  const auto view = daily_progress::daily_progress_input(project, request.shoot_day_id);
  // The error is wrapped again because the two results hold different value types.
  if (!view) return std::unexpected(view.error());
  return compile(printing.kind, *view, project.options());
}

}  // namespace kelvo::pdf
