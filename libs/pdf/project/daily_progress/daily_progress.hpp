// The daily progress report of one shoot day: scheduled against done for
// scenes, pages, setups, call, first shot, meals and wrap; the meal
// penalties the day's times incur, as planning estimates; the production
// notes. Missing times print empty, never fail.
// Pure functions; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/reports/meal_penalty.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {
class Project;
}

namespace kelvo::pdf::daily_progress {

struct Row {
  std::string label = {};
  std::string scheduled = {};
  std::string actual = {};
  friend bool operator==(const Row&, const Row&) = default;
};

struct View {
  std::string production = {};
  std::uint32_t day = 0;
  std::string date = {};
  reports::Revision revision = {};
  std::vector<Row> rows = {};                            // always seven
  std::vector<std::vector<std::string>> penalties = {};  // six texts each
  std::string notes = {};                                // trimmed
  friend bool operator==(const View&, const View&) = default;
};

// A count row of the report: both counts as `text` writes them.
template <class Count>
[[nodiscard]] Row counts(std::string_view label, Count scheduled, Count completed,
                         std::string (*text)(Count)) {
  return {.label = std::string(label), .scheduled = text(scheduled), .actual = text(completed)};
}

// The page-length text ("2 3/8") of a count of eighths, as page_text writes
// it, up to 32 bits. A larger sum, past any page length a scene can hold,
// prints as the count and "/8": only damaged data reaches it, and the raw
// count shows it as stored rather than as pages.
[[nodiscard]] std::string page_eighths_text(std::uint64_t eighths);

// The clock of `at` ("1:10 AM"), after its ISO date and a blank when it
// falls on another date than `day` ("2025-03-05 1:10 AM").
[[nodiscard]] std::string dated_clock(const PrimitiveDateTime& at, const Date& day);

// Who, interval, worked minutes, late minutes, penalties and the estimate
// ("EUR 123.45", or "—" without an amount). Who is "Company shift (per
// person)" for the whole company, else the person's name, else the id.
[[nodiscard]] std::vector<std::string> penalty_row(const MealPenalty& penalty,
                                                   const ProjectSnapshot& snapshot,
                                                   std::string_view currency);

// The view of the day. Data "shoot day {id} was not found".
[[nodiscard]] std::expected<View, PdfError> daily_progress_input(const Project& project,
                                                                 std::string_view shoot_day_id);

}  // namespace kelvo::pdf::daily_progress

template <>
struct kelvo::json::Describe<kelvo::pdf::daily_progress::Row> {
  static constexpr std::string_view name = "DailyProgressRow";
  static constexpr std::string_view module = "kelvo_pdf::project::daily_progress";
  static constexpr auto fields = std::tuple{
      field("label", &pdf::daily_progress::Row::label),
      field("scheduled", &pdf::daily_progress::Row::scheduled),
      field("actual", &pdf::daily_progress::Row::actual),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::daily_progress::View> {
  static constexpr std::string_view name = "DailyProgressView";
  static constexpr std::string_view module = "kelvo_pdf::project::daily_progress";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::daily_progress::View::production),
      field("day", &pdf::daily_progress::View::day),
      field("date", &pdf::daily_progress::View::date),
      field("revision", &pdf::daily_progress::View::revision),
      field("rows", &pdf::daily_progress::View::rows),
      field("penalties", &pdf::daily_progress::View::penalties),
      field("notes", &pdf::daily_progress::View::notes),
  };
};
