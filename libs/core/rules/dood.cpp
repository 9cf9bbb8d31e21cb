/*
 * Turns one person's days into grid codes in two passes over the same span. The first finds the
 * outermost boundary days; the second gives each day its code and adds up the totals. Both ends
 * must be known beforehand, since start, finish and hold depend on a day's position between them.
 */
#include "core/rules/dood.hpp"

namespace kelvo::dood {
namespace {

// A mark outranks the schedule: a worked day marked R is no boundary.
[[nodiscard]] bool is_boundary(const DoodDay& day) {
  if (!day.manual_code) return day.worked;
  return *day.manual_code == ManualCode::Wd || *day.manual_code == ManualCode::P;
}

[[nodiscard]] DoodCode marked(ManualCode code) {
  switch (code) {
    case ManualCode::T:
      return DoodCode::T;
    case ManualCode::R:
      return DoodCode::R;
    case ManualCode::F:
      return DoodCode::F;
    case ManualCode::Wd:
      return DoodCode::Wd;
    case ManualCode::P:
      break;
  }
  return DoodCode::P;
}

[[nodiscard]] DoodCode worked_code(bool first, bool last) {
  if (first && last) return DoodCode::Swf;
  if (first) return DoodCode::Sw;
  if (last) return DoodCode::Wf;
  return DoodCode::W;
}

}  // namespace

DoodRow calculate(std::span<const DoodDay> days) {
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (!is_boundary(days[i])) continue;
    if (!first) first = i;
    last = i;
  }
  DoodRow row;
  row.codes.reserve(days.size());
  bool dropped = false;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const DoodDay& day = days[i];
    // Stays empty for an idle day outside the run or after a drop, yet is still pushed, so
    // codes[i] belongs to days[i].
    std::optional<DoodCode> code;
    if (day.manual_code) {
      code = marked(*day.manual_code);
      if (*day.manual_code == ManualCode::Wd) dropped = true;
      if (*day.manual_code == ManualCode::P) dropped = false;
      if (is_boundary(day)) ++row.work_days;
    } else if (first && day.worked) {
      dropped = false;
      code = worked_code(i == *first, i == *last);
      ++row.work_days;
    } else if (first && !dropped && *first <= i && i < *last) {
      code = DoodCode::H;
      ++row.hold_days;
    }
    if (code) ++row.total;
    row.codes.push_back(code);
  }
  return row;
}

}  // namespace kelvo::dood
