// Feeds the budget evaluation from a project snapshot: the directory's ids
// and work dates, and the day-out-of-days columns and coded cells. The
// holder owns what the evaluation input views; it borrows the snapshot's
// element and shoot-day lists, so the snapshot must outlive it and stay
// unchanged. Safe from any thread under that condition.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <set>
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

  // The day marks of the linked cast elements, in element order.
  [[nodiscard]] const std::vector<CastDayMarks>& cast_rows() const { return dood_rows_; }

  // Rebuilds only the day-out-of-days part, from the same snapshot after its
  // strips, scenes or tags changed, for `budget`'s cast links. The people's
  // work dates stay as built.
  void rebuild_cast_rows(const Budget& budget);

  // As rebuild_cast_rows when the budget is the same and only the rows of
  // `elements` can have changed: rebuilds just those.
  void rebuild_cast_rows_of(const std::set<std::string_view>& elements);

 private:
  const ProjectSnapshot* snapshot_;
  std::vector<std::string> person_ids_ = {};
  std::vector<PersonWorkDates> work_dates_ = {};
  std::vector<std::string> dood_day_ids_ = {};
  std::vector<CastDayMarks> dood_rows_ = {};
};

}  // namespace kelvo::reports
