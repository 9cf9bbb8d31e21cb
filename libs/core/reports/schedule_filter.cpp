/*
 * Narrows a snapshot to a unit, an episode or both, groups scenes by episode, and prepares the
 * snapshot behind one day's call sheet. Narrowing works on a copy in a fixed order: scenes, days,
 * strips, call sheets, then takes, because later steps test against ids that survived earlier
 * ones. The call sheet path runs the same narrowing with the day's own unit, then also thins out
 * the people.
 */
#include "core/reports/schedule_filter.hpp"

#include "core/reports/scheduled_elements.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <variant>

namespace kelvo::scheduling {
namespace {

using IdSet = std::set<std::string, std::less<>>;

// An unset field lets any scene through. With an episode set, a scene without one never matches.
// Omitted scenes can match too, so callers test is_active() where that matters.
bool matches(const Scene& scene, const ScheduleFilter& filter) {
  return (!filter.unit || *filter.unit == scene.unit) &&
         (!filter.episode || scene.episode == filter.episode);
}

const std::string* scene_strip_id(const StripItem& strip) {
  const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
  return scene == nullptr ? nullptr : &scene->scene_id;
}

template <class T, class Keep>
void keep_if(json::Keyed<T>& list, Keep keep) {
  std::erase_if(list, [&](const std::pair<std::string, T>& entry) {
    return !keep(entry.first, entry.second);
  });
}

// Cast and background calls stay for the elements of the day's own kept
// scenes, and under a unit-only filter also for any element scheduled in a
// kept scene on some day.
void trim_element_calls(ProjectSnapshot& narrowed, const ProjectSnapshot& original,
                        const std::map<std::string_view, const Scene*>& kept_scenes,
                        const ScheduleFilter& filter) {
  std::map<std::string_view, std::vector<std::string_view>> tagged;
  for (const SceneTag& tag : narrowed.tags) tagged[tag.scene_id].push_back(tag.element_id);

  std::map<std::string_view, std::set<std::string_view>> day_elements;
  for (const auto& [id, strip] : narrowed.strips) {
    const std::string* scene_id = scene_strip_id(strip);
    if (!strip.day_id || scene_id == nullptr) continue;
    const auto scene = kept_scenes.find(*scene_id);
    if (scene == kept_scenes.end() || !scene->second->is_active()) continue;
    const auto tags = tagged.find(*scene_id);
    if (tags != tagged.end())
      day_elements[*strip.day_id].insert(tags->second.begin(), tags->second.end());
  }
  std::set<std::string_view> scheduled;
  // Reads the original strips because narrowing has already dropped those on other units' days; a
  // kept scene scheduled on such a day still counts here.
  for (const auto& [id, strip] : original.strips) {
    const std::string* scene_id = scene_strip_id(strip);
    if (!strip.day_id || scene_id == nullptr || !kept_scenes.contains(*scene_id)) continue;
    const auto tags = tagged.find(*scene_id);
    if (tags != tagged.end()) scheduled.insert(tags->second.begin(), tags->second.end());
  }
  for (auto& [id, sheet] : narrowed.call_sheets) {
    const auto on_day = day_elements.find(sheet.shoot_day_id);
    const auto keep = [&](const std::string& element_id) {
      if (on_day != day_elements.end() && on_day->second.contains(element_id)) return true;
      // With just a unit set, an element of a kept scene scheduled on m2 keeps its call on m1's
      // sheet. With an episode set, the sheet's own day decides alone.
      return !filter.episode && scheduled.contains(element_id);
    };
    std::erase_if(sheet.cast_calls, [&](const auto& entry) { return !keep(entry.first); });
    std::erase_if(sheet.background_calls, [&](const auto& entry) { return !keep(entry.first); });
  }
}

}  // namespace

std::vector<EpisodeGroup> episode_groups(const ProjectSnapshot& snapshot,
                                         const ScheduleFilter& filter) {
  std::vector<const std::pair<std::string, Scene>*> scenes;
  for (const auto& entry : snapshot.scenes) {
    if (entry.second.is_active() && matches(entry.second, filter)) scenes.push_back(&entry);
  }
  std::ranges::sort(scenes, [](const auto* a, const auto* b) {
    return std::tie(a->second.sort_key, a->first) < std::tie(b->second.sort_key, b->first);
  });
  std::vector<EpisodeGroup> groups;
  for (const auto* scene : scenes) {
    // Empty episodes compare equal, so scenes without one share a group. Sorted scenes c (none), a
    // (E1), b (E1), d (E2) give three groups in that order.
    auto group = std::ranges::find(groups, scene->second.episode, &EpisodeGroup::episode);
    if (group == groups.end())
      group = groups.insert(groups.end(), EpisodeGroup{.episode = scene->second.episode});
    group->scene_ids.push_back(scene->first);
  }
  return groups;
}

ProjectSnapshot schedule_projection(const ProjectSnapshot& snapshot, const ScheduleFilter& filter) {
  ProjectSnapshot narrowed = snapshot;
  keep_if(narrowed.scenes,
          [&](const std::string&, const Scene& scene) { return matches(scene, filter); });

  // Holds views and pointers into narrowed.scenes, so that list must not change from here on.
  std::map<std::string_view, const Scene*> kept_scenes;
  for (const auto& [id, scene] : narrowed.scenes) kept_scenes.emplace(id, &scene);

  IdSet carrying_days;
  for (const auto& [id, strip] : narrowed.strips) {
    const std::string* scene_id = scene_strip_id(strip);
    if (!strip.day_id || scene_id == nullptr) continue;
    const auto scene = kept_scenes.find(*scene_id);
    if (scene != kept_scenes.end() && scene->second->is_active())
      carrying_days.insert(*strip.day_id);
  }
  // A unit filter alone keeps the unit's days even with nothing scheduled on them. An episode
  // filter also needs an active matching scene on the day.
  keep_if(narrowed.shoot_days, [&](const std::string& id, const ShootDay& day) {
    if (filter.unit && day.unit != *filter.unit) return false;
    return !filter.episode || carrying_days.contains(id);
  });
  IdSet kept_days;
  for (const auto& [id, day] : narrowed.shoot_days) kept_days.insert(id);

  // A strip without a day passes the day test and a strip that is no scene passes the scene test,
  // so an undated day break survives any filter.
  keep_if(narrowed.strips, [&](const std::string&, const StripItem& strip) {
    if (strip.day_id && !kept_days.contains(*strip.day_id)) return false;
    const std::string* scene_id = scene_strip_id(strip);
    return scene_id == nullptr || kept_scenes.contains(*scene_id);
  });
  keep_if(narrowed.call_sheets, [&](const std::string&, const CallSheet& sheet) {
    return kept_days.contains(sheet.shoot_day_id);
  });
  // The shots stay in the copy; this set just decides which takes do. A take naming an unknown
  // shot goes.
  IdSet kept_shots;
  for (const auto& [id, shot] : narrowed.shots) {
    if (kept_scenes.contains(shot.scene_id)) kept_shots.insert(id);
  }
  keep_if(narrowed.takes,
          [&](const std::string&, const Take& take) { return kept_shots.contains(take.shot_id); });

  if (filter.unit || filter.episode) trim_element_calls(narrowed, snapshot, kept_scenes, filter);
  return narrowed;
}

std::optional<CallSheetSnapshot> call_sheet_projection(const ProjectSnapshot& snapshot,
                                                       std::string_view shoot_day_id,
                                                       const ScheduleFilter& filter) {
  const ShootDay* day = json::find_keyed<ShootDay>(snapshot.shoot_days, shoot_day_id);
  if (day == nullptr) return std::nullopt;
  if (filter.unit && *filter.unit != day->unit) return std::nullopt;
  const auto same_unit = [&](const auto& entry) { return entry.second.unit == day->unit; };
  // One scene or day of another unit is enough to need narrowing. Otherwise the result borrows the
  // input, which must outlive it.
  if (!filter.episode && std::ranges::all_of(snapshot.shoot_days, same_unit) &&
      std::ranges::all_of(snapshot.scenes, same_unit)) {
    return CallSheetSnapshot(snapshot);
  }
  // The day's unit replaces an unset one, so an empty filter on a Main day still narrows to Main.
  ProjectSnapshot narrowed =
      schedule_projection(snapshot, ScheduleFilter{.unit = day->unit, .episode = filter.episode});

  // Collected from the input, since the narrowed copy has lost the other units' days. A day counts
  // through its latest sheet alone, so someone named just on a superseded version is treated as
  // never called and stays.
  IdSet called_anywhere;
  IdSet called_in_unit;
  for (const auto& [id, other] : snapshot.shoot_days) {
    const CallSheet* sheet = snapshot.latest_call_sheet(id);
    if (sheet == nullptr) continue;
    for (const auto& [person_id, times] : sheet->crew_calls) {
      called_anywhere.insert(person_id);
      if (other.unit == day->unit) called_in_unit.insert(person_id);
    }
  }
  keep_if(narrowed.people, [&](const std::string& id, const Person&) {
    return !called_anywhere.contains(id) || called_in_unit.contains(id);
  });
  // The unit already matches, so the day can be missing here just because the episode has no
  // active scene on it.
  if (json::find_keyed<ShootDay>(narrowed.shoot_days, shoot_day_id) == nullptr) return std::nullopt;
  return CallSheetSnapshot(std::move(narrowed));
}

}  // namespace kelvo::scheduling
