// The stripboard and day-out-of-days documents of a project: the cast rows
// of the day-out-of-days report, ordered, and the two records built on them.
#include "core/json/enumeration.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/project/project.hpp"
#include "pdf/reports/stripboard.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <tuple>

namespace kelvo::pdf {
namespace {

// A cast member without a number sorts after every numbered one.
constexpr std::uint32_t no_cast_number = std::numeric_limits<std::uint32_t>::max();

// An absent code becomes an empty string instead of being skipped, so the printed row keeps one
// entry per cell.
std::string code_text(const std::optional<DoodCode>& code) {
  return code ? std::string(json::variant_name(*code)) : std::string();
}

// Saturates at 4294967295, since the bare cast would wrap a larger size round to a small number.
std::uint32_t count(std::size_t days) {
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(days, std::numeric_limits<std::uint32_t>::max()));
}

// Only the unit and the episode are looked at, and either one alone is enough.
bool names_a_filter(const scheduling::ScheduleFilter& filter) {
  return filter.unit || filter.episode;
}

}  // namespace

// Rows whose element is not in elements_, or is not cast, are dropped. The rest sort by cast
// number, then name, then element id, so members who share a number or have none still come out in
// a fixed order: numbers 2, none, 1 print as 1, 2, none.
std::vector<kelvo::reports::DoodRow> Project::cast_dood() const {
  std::vector<kelvo::reports::DoodRow> rows;
  for (kelvo::reports::DoodRow& row : kelvo::reports::dood(*snapshot_).rows) {
    const auto element = elements_.find(row.element_id);
    if (element != elements_.end() && is_cast(*element->second)) rows.push_back(std::move(row));
  }
  // The key holds views into the row, so it is built afresh for each comparison and used up before
  // the sort moves any row.
  const auto key = [](const kelvo::reports::DoodRow& row) {
    return std::tuple<std::uint32_t, std::string_view, std::string_view>(
        row.cast_num.value_or(no_cast_number), row.name, row.element_id);
  };
  std::ranges::sort(rows, [&](const auto& a, const auto& b) { return key(a) < key(b); });
  return rows;
}

std::vector<reports::DoodRow> Project::printed_dood(bool filtered) const {
  std::vector<reports::DoodRow> rows;
  for (const kelvo::reports::DoodRow& row : cast_dood()) {
    // A member without a work day is left out only under a filter, even if hold days remain; the
    // unfiltered report keeps the row with its zero.
    if (filtered && row.work_days == 0) continue;
    reports::DoodRow printed{.id = row.cast_num ? std::to_string(*row.cast_num) : std::string(),
                             .character = row.name,
                             .actor = {},
                             .codes = {},
                             .work = count(row.work_days),
                             .hold = count(row.hold_days),
                             .total = count(row.total_paid_days)};
    // Without an entry in actor_names the actor stays empty and the row still prints.
    if (const auto actor = snapshot_->actor_names.find(row.element_id);
        actor != snapshot_->actor_names.end()) {
      printed.actor = actor->second;
    }
    std::ranges::transform(row.cells, std::back_inserter(printed.codes), code_text);
    rows.push_back(std::move(printed));
  }
  return rows;
}

reports::Stripboard Project::stripboard_input(const scheduling::ScheduleFilter& filter) const {
  reports::Stripboard board{.production = snapshot_->project.title,
                            .total_days = count(days_.size()),
                            .days = {},
                            .revision = revision(),
                            .dood = printed_dood(names_a_filter(filter)),
                            .filter = filter};
  // The board gets one schedule per entry of days_, in that order, which keeps the list in step
  // with total_days.
  for (std::size_t i = 0; i < days_.size(); ++i) board.days.push_back(schedule(i));
  return board;
}

dood::DoodReport Project::dood_input(const scheduling::ScheduleFilter& filter) const {
  dood::DoodReport report{.production = snapshot_->project.title,
                          .days = {},
                          .rows = printed_dood(names_a_filter(filter)),
                          .revision = revision(),
                          .filter = filter};
  for (const auto& [id, day] : days_) {
    report.days.push_back(
        {.day = day->day_num, .date = date(day->date), .short_date = short_date(day->date)});
  }
  return report;
}

// Builds a second Project from the projected snapshot and runs the given builder on that one, so
// days, rows and totals all come from the narrowed data. The filter is passed on as well, because
// the builder records it in the result and uses it to drop rows without work.
template <class Input>
Input Project::narrowed(const scheduling::ScheduleFilter& filter,
                        Input (Project::*input)(const scheduling::ScheduleFilter&) const) const {
  // A named local, so the projection outlives the temporary Project made from it in the next
  // statement.
  const ProjectSnapshot projected = scheduling::schedule_projection(*snapshot_, filter);
  return (make(projected).*input)(filter);
}

reports::Stripboard Project::filtered_stripboard_input(
    const scheduling::ScheduleFilter& filter) const {
  return narrowed(filter, &Project::stripboard_input);
}

dood::DoodReport Project::filtered_dood_input(const scheduling::ScheduleFilter& filter) const {
  return narrowed(filter, &Project::dood_input);
}

}  // namespace kelvo::pdf
