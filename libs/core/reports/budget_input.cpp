#include "core/reports/budget_input.hpp"

#include "core/reports/remove_moving_last.hpp"

#include <algorithm>
#include <iterator>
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

// Whether `ids`, the days in order before the days `changed` came, went or
// took a new number or date, are still in order: so when each changed day
// is still there and still stands between its neighbours, the others
// having kept their places. No sort of every day.
bool still_ordered(const ScheduleIndex& index, const std::vector<std::string>& ids,
                   const std::set<std::string>& changed) {
  const auto before = [&index](const std::string& a_id, const std::string& b_id) {
    const ShootDay* a = index.find<ShootDay>(a_id);
    const ShootDay* b = index.find<ShootDay>(b_id);
    return a != nullptr && b != nullptr && ProjectSnapshot::shoot_day_before(a_id, *a, b_id, *b);
  };
  for (const std::string& id : changed) {
    const auto found = std::ranges::find(ids, id);
    if (found == ids.end() || index.find<ShootDay>(id) == nullptr) return false;
    if (found != ids.begin() && !before(*std::prev(found), id)) return false;
    if (std::next(found) != ids.end() && !before(id, *std::next(found))) return false;
  }
  return true;
}

}  // namespace

BudgetProductionInput::BudgetProductionInput(const ProjectSnapshot& snapshot, const Budget& budget)
    : snapshot_(&snapshot), dood_day_ids_(ordered_day_ids(snapshot)) {
  const CrewCalls calls(snapshot.call_sheets);
  text::TextMap<const ShootDay*> days;
  for (const auto& [id, day] : snapshot.shoot_days) days.try_emplace(id, &day);
  const auto find_day = [&days](std::string_view id) -> const ShootDay* {
    const auto found = days.find(id);
    return found == days.end() ? nullptr : found->second;
  };
  for (const auto& [id, person] : snapshot.people) {
    // The first record under an id counts, as a scan of the lists finds it.
    people_.try_emplace(id, person_ids_.size());
    person_ids_.push_back(id);
    work_dates_.push_back(
        PersonWorkDates{.person_id = id, .dates = person_work_days(person, id, calls, find_day)});
  }
  rebuild_cast_rows(budget);
}

void BudgetProductionInput::index_cast_rows() {
  cast_rows_.clear();
  for (std::size_t i = 0; i < dood_rows_.size(); ++i) {
    cast_rows_.try_emplace(dood_rows_[i].element_id, i);
  }
}

void BudgetProductionInput::add_cast_row(CastDayMarks row) {
  cast_rows_.insert_or_assign(row.element_id, dood_rows_.size());
  dood_rows_.push_back(std::move(row));
}

void BudgetProductionInput::remove_cast_row(std::size_t position) {
  cast_rows_.erase(dood_rows_[position].element_id);
  remove_moving_last(
      position,
      [this](std::size_t moved) {
        cast_rows_.insert_or_assign(dood_rows_[moved].element_id, moved);
      },
      dood_rows_);
}

void BudgetProductionInput::rebuild_cast_rows(const Budget& budget) {
  cast_lines_.clear();
  crew_lines_.clear();
  for (const auto& [id, line] : budget.lines) relink(id, std::nullopt, line.schedule_link);
  dood_rows_.clear();
  if (!cast_lines_.empty()) {
    std::set<std::string_view> linked;
    for (const auto& [element_id, lines] : cast_lines_) linked.insert(element_id);
    for (const DoodRow& row : dood(*snapshot_, linked).rows) dood_rows_.push_back(marks_of(row));
  }
  index_cast_rows();
}

void BudgetProductionInput::relink(const std::string& line_id,
                                   const std::optional<ScheduleLink>& before,
                                   const std::optional<ScheduleLink>& after) {
  const auto lines_of = [this](const ScheduleLink& link) -> std::pair<LinesByRecord&, std::string> {
    if (const auto* cast = std::get_if<schedule_link::Cast>(&link))
      return {cast_lines_, cast->element_id};
    return {crew_lines_, std::get<schedule_link::Crew>(link).person_id};
  };
  if (before) {
    auto [lines, record] = lines_of(*before);
    if (const auto found = lines.find(record); found != lines.end()) {
      found->second.erase(line_id);
      if (found->second.empty()) lines.erase(found);
    }
  }
  if (after) {
    auto [lines, record] = lines_of(*after);
    lines[record].insert(line_id);
  }
}

std::set<std::string> BudgetProductionInput::follow_days(const ScheduleIndex& index,
                                                         const std::set<std::string>& changed) {
  if (still_ordered(index, dood_day_ids_, changed)) return {};
  std::vector<std::string> days = ordered_day_ids(*snapshot_);
  if (days == dood_day_ids_) return {};
  dood_day_ids_ = std::move(days);
  std::set<std::string> elements;
  for (const CastDayMarks& row : dood_rows_) elements.insert(row.element_id);
  for (const auto& [element_id, lines] : cast_lines_) elements.insert(element_id);
  return update_cast_rows(index, elements);
}

std::set<std::string> BudgetProductionInput::update_cast_rows(
    const ScheduleIndex& index, const std::set<std::string>& elements) {
  std::set<std::string> changed;
  if (elements.empty()) return changed;
  std::map<std::string, CastDayMarks, std::less<>> fresh;
  for (const std::string& element_id : elements) {
    if (!cast_lines_.contains(element_id)) continue;
    if (const auto row = dood_row(index, dood_day_ids_, element_id)) {
      fresh.emplace(element_id, marks_of(*row));
    }
  }
  for (const std::string& element_id : elements) {
    const auto kept = cast_rows_.find(element_id);
    if (kept == cast_rows_.end()) continue;  // none before; a fresh one is added below
    const std::size_t position = kept->second;
    const auto found = fresh.find(element_id);
    if (found == fresh.end()) {
      changed.insert(element_id);
      remove_cast_row(position);  // the order of the rows means nothing
      continue;
    }
    if (dood_rows_[position] != found->second) {
      changed.insert(element_id);
      dood_rows_[position] = std::move(found->second);
    }
    fresh.erase(found);
  }
  for (auto& [id, row] : fresh) {
    changed.insert(id);
    add_cast_row(std::move(row));
  }
  return changed;
}

void BudgetProductionInput::linked_lines(const std::set<std::string>& elements,
                                         const std::set<std::string>& people,
                                         std::set<std::string>& lines) const {
  const auto add = [&lines](const LinesByRecord& by_record, const std::set<std::string>& records) {
    for (const std::string& record : records) {
      if (const auto found = by_record.find(record); found != by_record.end()) {
        lines.insert(found->second.begin(), found->second.end());
      }
    }
  };
  add(cast_lines_, elements);
  add(crew_lines_, people);
}

void BudgetProductionInput::update_work_dates(const std::set<std::string>& people,
                                              const CrewCalls& calls, const ScheduleIndex& index) {
  for (const std::string& id : people) update_work_date(id, calls, index);
}

void BudgetProductionInput::update_work_date(const std::string& id, const CrewCalls& calls,
                                             const ScheduleIndex& index) {
  const auto find_day = [&index](std::string_view day_id) { return index.find<ShootDay>(day_id); };
  const auto at = people_.find(id);
  const Person* person = index.find<Person>(id);
  if (person == nullptr) {
    if (at == people_.end()) return;
    const std::size_t position = at->second;
    people_.erase(at);
    remove_moving_last(
        position,
        [this](std::size_t moved) { people_.insert_or_assign(person_ids_[moved], moved); },
        person_ids_, work_dates_);
  } else if (at == people_.end()) {
    people_.emplace(id, person_ids_.size());
    person_ids_.push_back(id);
    work_dates_.push_back(
        PersonWorkDates{.person_id = id, .dates = person_work_days(*person, id, calls, find_day)});
  } else {
    work_dates_[at->second].dates = person_work_days(*person, id, calls, find_day);
  }
}

std::vector<std::string> BudgetProductionInput::other_days_on(const std::string& day_id,
                                                              Date date) const {
  std::vector<std::string> out;
  for (const auto& [id, day] : snapshot_->shoot_days) {
    if (day.date == date && id != day_id) out.push_back(id);
  }
  return out;
}

void BudgetProductionInput::move_work_date(const std::string& person_id,
                                           std::optional<Date> removed, std::optional<Date> added,
                                           std::span<const std::string> also_on_removed,
                                           const CrewCalls& calls, const ScheduleIndex& index) {
  const auto at = people_.find(person_id);
  const Person* person = index.find<Person>(person_id);
  if (at == people_.end() || person == nullptr) {
    update_work_date(person_id, calls, index);
    return;
  }
  std::vector<Date>& dates = work_dates_[at->second].dates;
  // The removed date stays while their own work days or another day
  // calling them on that date still give it.
  const std::set<std::string>& calling = calls.days_calling(person_id);
  const bool stays = removed && (person->work_days.contains(*removed) ||
                                 std::ranges::any_of(also_on_removed, [&](const std::string& day) {
                                   return calling.contains(day);
                                 }));
  if (removed && !stays) {
    const auto found = std::ranges::lower_bound(dates, *removed);
    if (found == dates.end() || *found != *removed) {
      update_work_date(person_id, calls, index);
      return;
    }
    dates.erase(found);
  }
  if (added) {
    const auto place = std::ranges::lower_bound(dates, *added);
    if (place == dates.end() || *place != *added) dates.insert(place, *added);
  }
}

void BudgetProductionInput::redate_work_dates(const std::string& day_id, Date before,
                                              const CrewCalls& calls, const ScheduleIndex& index) {
  const ShootDay* day = index.find<ShootDay>(day_id);
  const std::set<std::string>& called = calls.called_on(day_id);
  if (day == nullptr) {
    update_work_dates(called, calls, index);
    return;
  }
  const std::vector<std::string> also_on_before = other_days_on(day_id, before);
  for (const std::string& id : called) {
    move_work_date(id, before, day->date, also_on_before, calls, index);
  }
}

void BudgetProductionInput::recall_work_dates(const std::string& day_id,
                                              const std::set<std::string>& people,
                                              const CrewCalls& calls, const ScheduleIndex& index) {
  const ShootDay* day = index.find<ShootDay>(day_id);
  if (day == nullptr) {
    update_work_dates(people, calls, index);
    return;
  }
  const std::vector<std::string> also_on_date = other_days_on(day_id, day->date);
  for (const std::string& id : people) {
    if (calls.days_calling(id).contains(day_id)) {
      move_work_date(id, std::nullopt, day->date, also_on_date, calls, index);
    } else {
      move_work_date(id, day->date, std::nullopt, also_on_date, calls, index);
    }
  }
}

std::optional<std::size_t> BudgetProductionInput::column_of(std::string_view shoot_day_id) const {
  const auto found = std::ranges::find(dood_day_ids_, shoot_day_id);
  if (found == dood_day_ids_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - dood_day_ids_.begin());
}

bool BudgetProductionInput::is_person(std::string_view id) const { return people_.contains(id); }

const std::vector<Date>* BudgetProductionInput::work_dates_of(std::string_view person_id) const {
  const auto found = people_.find(person_id);
  return found == people_.end() ? nullptr : &work_dates_[found->second].dates;
}

const CastDayMarks* BudgetProductionInput::cast_row_of(std::string_view element_id) const {
  const auto found = cast_rows_.find(element_id);
  return found == cast_rows_.end() ? nullptr : &dood_rows_[found->second];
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
