#include "core/reports/budget_input.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>

namespace kelvo::reports {
namespace {

CastDayMarks marks_of(const DoodRow& row) {
  CastDayMarks marks{.element_id = row.element_id};
  marks.coded.reserve(row.cells.size());
  for (const std::optional<DoodCode>& cell : row.cells) marks.coded.push_back(cell.has_value());
  return marks;
}

std::vector<std::string> ordered_day_ids(const ProjectSnapshot& snapshot) {
  std::vector<std::string> ids;
  for (const auto& [id, day] : snapshot.ordered_shoot_days()) ids.emplace_back(id);
  return ids;
}

// The elements that cast lines of `budget` link, among `among` when given.
std::set<std::string_view> linked_elements(const Budget& budget,
                                           const std::set<std::string>* among = nullptr) {
  std::set<std::string_view> linked;
  for (const auto& [id, line] : budget.lines) {
    if (!line.schedule_link) continue;
    const auto* cast = std::get_if<schedule_link::Cast>(&*line.schedule_link);
    if (cast != nullptr && (among == nullptr || among->contains(cast->element_id))) {
      linked.insert(cast->element_id);
    }
  }
  return linked;
}

// The rows of `elements` by element id; an element of no row is not among
// the snapshot's elements.
std::map<std::string, CastDayMarks, std::less<>> rows_of(
    const ProjectSnapshot& snapshot, const std::set<std::string_view>& elements) {
  std::map<std::string, CastDayMarks, std::less<>> rows;
  if (elements.empty()) return rows;
  for (const DoodRow& row : dood(snapshot, elements).rows)
    rows.emplace(row.element_id, marks_of(row));
  return rows;
}

}  // namespace

BudgetProductionInput::BudgetProductionInput(const ProjectSnapshot& snapshot, const Budget& budget)
    : snapshot_(&snapshot), dood_day_ids_(ordered_day_ids(snapshot)) {
  for (const auto& [id, person] : snapshot.people) {
    person_ids_.push_back(id);
    work_dates_.push_back(
        PersonWorkDates{.person_id = id, .dates = person_work_days(snapshot, id)});
  }
  rebuild_cast_rows(budget);
}

void BudgetProductionInput::rebuild_cast_rows(const Budget& budget) {
  dood_rows_.clear();
  for (auto& [id, row] : rows_of(*snapshot_, linked_elements(budget))) {
    dood_rows_.push_back(std::move(row));
  }
}

std::set<std::string> BudgetProductionInput::follow_days(const Budget& budget) {
  std::vector<std::string> days = ordered_day_ids(*snapshot_);
  if (days == dood_day_ids_) return {};
  dood_day_ids_ = std::move(days);
  std::set<std::string> elements;
  for (const CastDayMarks& row : dood_rows_) elements.insert(row.element_id);
  for (const auto& [id, line] : budget.lines) {
    if (!line.schedule_link) continue;
    const auto* cast = std::get_if<schedule_link::Cast>(&*line.schedule_link);
    if (cast != nullptr) elements.insert(cast->element_id);
  }
  return update_cast_rows(budget, elements);
}

std::set<std::string> BudgetProductionInput::update_cast_rows(
    const Budget& budget, const std::set<std::string>& elements) {
  std::set<std::string> changed;
  if (elements.empty()) return changed;
  auto fresh = rows_of(*snapshot_, linked_elements(budget, &elements));
  for (std::size_t i = 0; i < dood_rows_.size();) {
    CastDayMarks& row = dood_rows_[i];
    if (!elements.contains(row.element_id)) {
      ++i;
      continue;
    }
    const auto found = fresh.find(row.element_id);
    if (found == fresh.end()) {
      changed.insert(row.element_id);
      row = std::move(dood_rows_.back());  // the order of the rows means nothing
      dood_rows_.pop_back();
      continue;
    }
    if (row != found->second) {
      changed.insert(row.element_id);
      row = std::move(found->second);
    }
    fresh.erase(found);
    ++i;
  }
  for (auto& [id, row] : fresh) {
    changed.insert(id);
    dood_rows_.push_back(std::move(row));
  }
  return changed;
}

void BudgetProductionInput::update_work_dates(const std::set<std::string>& people) {
  for (PersonWorkDates& person : work_dates_) {
    if (people.contains(person.person_id)) {
      person.dates = person_work_days(*snapshot_, person.person_id);
    }
  }
}

std::optional<std::size_t> BudgetProductionInput::column_of(std::string_view shoot_day_id) const {
  const auto found = std::ranges::find(dood_day_ids_, shoot_day_id);
  if (found == dood_day_ids_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - dood_day_ids_.begin());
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
