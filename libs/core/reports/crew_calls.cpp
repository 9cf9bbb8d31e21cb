/*
 * Keeps an index from days to the people called and back, updated one sheet at a time. A change
 * first replaces the sheet in the tables of sheets and versions; settle_day then compares the
 * day's latest calls with the recorded ones and changes both directions together, so lookups need
 * not walk the sheets.
 */
#include "core/reports/crew_calls.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kelvo::reports {

CrewCalls::CrewCalls(const json::Keyed<CallSheet>& call_sheets) {
  for (const auto& [id, sheet] : call_sheets) static_cast<void>(put(id, &sheet));
}

const std::set<std::string>& CrewCalls::called_on(std::string_view shoot_day_id) const {
  return related(called_, shoot_day_id);
}

const std::set<std::string>& CrewCalls::days_calling(std::string_view person_id) const {
  return related(days_, person_id);
}

std::set<std::string> CrewCalls::put(const std::string& id, const CallSheet* stored) {
  std::set<std::string> days;
  if (const auto kept = sheets_.find(id); kept != sheets_.end()) {
    const auto versions = versions_.find(kept->second.shoot_day_id);
    versions->second.erase({kept->second.version, id});
    // No empty version set is kept, because settle_day reads the last entry of any set it finds.
    if (versions->second.empty()) versions_.erase(versions);
    days.insert(std::move(kept->second.shoot_day_id));
    sheets_.erase(kept);
  }
  if (stored != nullptr) {
    Sheet sheet{.shoot_day_id = stored->shoot_day_id, .version = stored->version};
    for (const auto& [person_id, call] : stored->crew_calls) sheet.called.insert(person_id);
    versions_[sheet.shoot_day_id].emplace(sheet.version, id);
    days.insert(sheet.shoot_day_id);
    sheets_.emplace(id, std::move(sheet));
  }
  std::set<std::string> moved;
  // Settling waits until both tables are final. A sheet moved from d2 to d3 has its people
  // uncalled on the one day and called on the other.
  for (const std::string& day_id : days) settle_day(day_id, moved);
  return moved;
}

void CrewCalls::settle_day(const std::string& shoot_day_id, std::set<std::string>& moved) {
  static const std::set<std::string> nobody;
  const auto versions = versions_.find(shoot_day_id);
  const std::set<std::string>& now =
      versions == versions_.end() ? nobody : sheets_.at(versions->second.rbegin()->second).called;
  std::set<std::string> before;
  if (auto node = called_.extract(shoot_day_id)) before = std::move(node.mapped());
  std::set<std::string> uncalled;
  std::ranges::set_difference(before, now, std::inserter(uncalled, uncalled.end()));
  for (const std::string& person_id : uncalled) relate(days_, person_id, shoot_day_id, false);
  for (const std::string& person_id : now) {
    if (!before.contains(person_id)) {
      relate(days_, person_id, shoot_day_id, true);
      moved.insert(person_id);
    }
  }
  // merge moves entries out of `uncalled`, so it must follow the loop that reads them.
  moved.merge(uncalled);
  if (!now.empty()) called_.emplace(shoot_day_id, now);
}

}  // namespace kelvo::reports
