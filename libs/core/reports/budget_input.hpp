// Feeds the budget evaluation from a project snapshot: the directory's ids
// and work dates, and the day-out-of-days columns (every shoot day, in
// report order) and coded cells. The
// holder owns what the evaluation input views; it borrows the snapshot's
// element and shoot-day lists, so the snapshot must outlive it and stay
// unchanged. Safe from any thread under that condition.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "core/reports/crew_calls.hpp"
#include "core/reports/schedule_index.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/text/text_map.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::reports {

class BudgetProductionInput {
 public:
  // Builds day-out-of-days rows only for the elements that cast links of
  // `budget` name, the only rows the evaluation reads.
  BudgetProductionInput(const ProjectSnapshot& snapshot, const Budget& budget);

  // The evaluation input, viewing this holder and the snapshot.
  [[nodiscard]] EvaluationInput input() const;

  // The day marks of the linked cast elements, in no set order.
  [[nodiscard]] const std::vector<CastDayMarks>& cast_rows() const { return dood_rows_; }

  // Rebuilds the day-out-of-days part from the same snapshot, and the
  // lines by link, for `budget`. The people's work dates stay as built.
  void rebuild_cast_rows(const Budget& budget);

  // After a line's link changed from `before` to `after` (none: unlinked
  // or absent), for the rows and look-ups below.
  void relink(const std::string& line_id, const std::optional<ScheduleLink>& before,
              const std::optional<ScheduleLink>& after);

  // After the snapshot's shoot days `changed` came, went or took a new
  // number or date: takes their new order and, when it differs, rebuilds
  // every row. Returns the elements whose marks changed.
  [[nodiscard]] std::set<std::string> follow_days(const ScheduleIndex& index,
                                                  const std::set<std::string>& changed);

  // Brings the rows of `elements` alone up to the snapshot, read through
  // `index`, and the lines: a row for each that exists and a cast line
  // links, none for the others. Returns those whose marks changed, a row
  // that came or went included.
  [[nodiscard]] std::set<std::string> update_cast_rows(const ScheduleIndex& index,
                                                       const std::set<std::string>& elements);

  // Adds to `lines` the lines linked to one of `elements` as cast or to one
  // of `people` as crew.
  void linked_lines(const std::set<std::string>& elements, const std::set<std::string>& people,
                    std::set<std::string>& lines) const;

  // Re-reads from the snapshot, through `index`, whether each of `people`
  // is in the directory, and their work dates: the days `calls` says call
  // them, in the time of those days.
  void update_work_dates(const std::set<std::string>& people, const CrewCalls& calls,
                         const ScheduleIndex& index);

  // After shoot day `day_id`, dated `before` until now, took its new date,
  // whom it calls unchanged: moves the dates of the people it calls from
  // the old date to the new instead of gathering them afresh.
  void redate_work_dates(const std::string& day_id, Date before, const CrewCalls& calls,
                         const ScheduleIndex& index);

  // After shoot day `day_id`, its date unchanged, began or stopped calling
  // each of `people` (as `calls` now says): adds or takes its date for each.
  void recall_work_dates(const std::string& day_id, const std::set<std::string>& people,
                         const CrewCalls& calls, const ScheduleIndex& index);

  // The column of a shoot day, if the report has one.
  [[nodiscard]] std::optional<std::size_t> column_of(std::string_view shoot_day_id) const;

  // The input's look-ups by id, without a scan.
  [[nodiscard]] bool is_person(std::string_view id) const;
  [[nodiscard]] const std::vector<Date>* work_dates_of(std::string_view person_id) const;
  [[nodiscard]] const CastDayMarks* cast_row_of(std::string_view element_id) const;

 private:
  using Positions = text::TextMap<std::size_t>;
  void index_cast_rows();
  void add_cast_row(CastDayMarks row);
  // Removes the row at `position`, moving the last row into its place.
  void remove_cast_row(std::size_t position);
  // Gathers the dates of `person_id` afresh, as update_work_dates does.
  void update_work_date(const std::string& person_id, const CrewCalls& calls,
                        const ScheduleIndex& index);
  // The shoot days other than `day_id` that fall on `date`.
  [[nodiscard]] std::vector<std::string> other_days_on(const std::string& day_id, Date date) const;
  // Takes `removed` out of the dates of `person_id` and puts `added` in,
  // the change of one day of theirs; `removed` stays when their own work
  // days or one of `also_on_removed` calling them still give it. Gathers
  // them afresh when they have no entry or their dates lack `removed`.
  void move_work_date(const std::string& person_id, std::optional<Date> removed,
                      std::optional<Date> added, std::span<const std::string> also_on_removed,
                      const CrewCalls& calls, const ScheduleIndex& index);

  const ProjectSnapshot* snapshot_;
  // The directory and its work dates stand in step, one entry per person,
  // in no set order.
  std::vector<std::string> person_ids_ = {};
  std::vector<PersonWorkDates> work_dates_ = {};
  Positions people_ = {};
  std::vector<std::string> dood_day_ids_ = {};
  std::vector<CastDayMarks> dood_rows_ = {};
  Positions cast_rows_ = {};  // by element
  using LinesByRecord = std::map<std::string, std::set<std::string>, std::less<>>;
  LinesByRecord cast_lines_ = {};  // by element
  LinesByRecord crew_lines_ = {};  // by person
};

}  // namespace kelvo::reports
