#include "core/reports/budget_input.hpp"

#include <optional>
#include <set>
#include <string_view>
#include <variant>

namespace kelvo::reports {
namespace {

CastDayMarks marks_of(const DoodRow& row) {
  CastDayMarks marks{.element_id = row.element_id};
  marks.coded.reserve(row.cells.size());
  for (const std::optional<DoodCode>& cell : row.cells) marks.coded.push_back(cell.has_value());
  return marks;
}

}  // namespace

BudgetProductionInput::BudgetProductionInput(const ProjectSnapshot& snapshot, const Budget& budget)
    : snapshot_(&snapshot) {
  for (const auto& [id, person] : snapshot.people) {
    person_ids_.push_back(id);
    work_dates_.push_back(
        PersonWorkDates{.person_id = id, .dates = person_work_days(snapshot, id)});
  }
  rebuild_cast_rows(budget);
}

void BudgetProductionInput::rebuild_cast_rows(const Budget& budget) {
  dood_day_ids_.clear();
  dood_rows_.clear();
  if (!needs_day_out_of_days(budget)) return;
  std::set<std::string_view> linked;
  for (const auto& [id, line] : budget.lines) {
    if (!line.schedule_link) continue;
    if (const auto* cast = std::get_if<schedule_link::Cast>(&*line.schedule_link)) {
      linked.insert(cast->element_id);
    }
  }
  DoodReport report = dood(*snapshot_, linked);
  dood_day_ids_ = std::move(report.day_ids);
  for (const DoodRow& row : report.rows) dood_rows_.push_back(marks_of(row));
}

void BudgetProductionInput::rebuild_cast_rows_of(const std::set<std::string_view>& elements) {
  std::set<std::string_view> wanted;
  for (const CastDayMarks& row : dood_rows_) {
    if (elements.contains(row.element_id)) wanted.insert(row.element_id);
  }
  if (wanted.empty()) return;
  const DoodReport report = dood(*snapshot_, wanted);
  auto fresh = report.rows.begin();
  for (CastDayMarks& row : dood_rows_) {
    if (fresh != report.rows.end() && row.element_id == fresh->element_id) row = marks_of(*fresh++);
  }
}

EvaluationInput BudgetProductionInput::input() const {
  return EvaluationInput{
      .elements = snapshot_->elements,
      .shoot_days = snapshot_->shoot_days,
      .person_ids = person_ids_,
      .work_dates = work_dates_,
      .dood_day_ids = dood_day_ids_,
      .dood_rows = dood_rows_,
  };
}

}  // namespace kelvo::reports
