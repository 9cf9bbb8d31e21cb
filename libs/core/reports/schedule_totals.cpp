/*
 * Adds up scenes, lengths and minutes by walking the strips and looking each one's scene up among
 * the active scenes. schedule_overview first narrows the snapshot, then counts placed scenes
 * itself, takes minutes from strip_minutes day by day and leaves the unplaced scenes to
 * boneyard_totals. Sets of ids already met keep repeated strips from counting twice. A minutes sum
 * stays empty until a first value arrives, which keeps "nothing estimated" apart from zero.
 */
#include "core/reports/schedule_totals.hpp"

#include "core/reports/saturating.hpp"
#include "core/reports/scheduled_elements.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <variant>

namespace kelvo::reports {
namespace {

// The first value replaces the empty state, so an estimate of 0 gives 0 rather than none.
void add_minutes(std::optional<std::uint32_t>& sum, std::uint32_t minutes) {
  sum = sum ? saturating_add(*sum, minutes) : minutes;
}

// Keys and pointers borrow from `project`, which must stay alive and unchanged while the map is
// used. Omitted scenes are left out, so one failed lookup covers both an omitted and an unknown
// scene.
std::map<std::string_view, const Scene*> active_scenes(const ProjectSnapshot& project) {
  std::map<std::string_view, const Scene*> active;
  for (const auto& [id, scene] : project.scenes) {
    if (scene.is_active()) active.emplace(id, &scene);
  }
  return active;
}

const std::string* scene_of(const StripItem& strip) {
  const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
  return scene == nullptr ? nullptr : &scene->scene_id;
}

std::optional<std::uint32_t> estimate(const ProjectSnapshot& project, std::string_view scene_id) {
  const auto found = project.scene_estimates.find(std::string(scene_id));
  if (found == project.scene_estimates.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::optional<std::uint32_t> strip_minutes(const ProjectSnapshot& project,
                                           std::string_view shoot_day_id) {
  const auto active = active_scenes(project);
  std::optional<std::uint32_t> sum;
  std::set<std::string_view> seen;
  for (const auto& [id, strip] : project.strips) {
    if (strip.day_id != shoot_day_id) continue;
    if (const std::string* scene_id = scene_of(strip)) {
      // The set lives for one call, so a scene is counted once per day but again on another day:
      // two strips of a 30-minute scene on one day give 30, not 60.
      if (!active.contains(*scene_id) || !seen.insert(*scene_id).second) continue;
      if (const auto minutes = estimate(project, *scene_id)) add_minutes(sum, *minutes);
    } else if (std::holds_alternative<strip_kind::Banner>(strip.kind)) {
      // Banners are looked up by strip id and never enter `seen`, so two banners of 30 minutes add
      // 60.
      if (const auto minutes = project.strip_duration_minutes(id)) add_minutes(sum, *minutes);
    }
  }
  return sum;
}

BoneyardTotals boneyard_totals(const ProjectSnapshot& project) {
  const auto active = active_scenes(project);
  BoneyardTotals totals;
  std::set<std::string_view> counted;
  for (const auto& [id, strip] : project.strips) {
    const std::string* scene_id = scene_of(strip);
    if (strip.day_id || scene_id == nullptr) continue;
    const auto scene = active.find(*scene_id);
    if (scene == active.end() || !counted.insert(*scene_id).second) continue;
    totals.scenes = saturating_add(totals.scenes, 1);
    totals.page_eighths = saturating_add(totals.page_eighths, scene->second->script.length.eighths);
    // A scene without an estimate has already counted towards scenes and pages; only the minutes
    // pass it by.
    if (const auto minutes = estimate(project, *scene_id))
      add_minutes(totals.estimated_minutes, *minutes);
  }
  return totals;
}

ScheduleOverview schedule_overview(const ProjectSnapshot& project,
                                   const scheduling::ScheduleFilter& filter) {
  // The map and sets below hold views into `narrowed`, so it has to live to the end of the
  // function; what goes into the overview is copied.
  const ProjectSnapshot narrowed = scheduling::schedule_projection(project, filter);
  const auto active = active_scenes(narrowed);
  ScheduleOverview overview;

  std::set<std::pair<std::string_view, std::string_view>> placed;
  std::set<std::string_view> in_boneyard;
  for (const auto& [id, strip] : narrowed.strips) {
    const std::string* scene_id = scene_of(strip);
    if (scene_id == nullptr) continue;
    const auto scene = active.find(*scene_id);
    if (scene == active.end()) continue;
    if (!strip.day_id) {
      in_boneyard.insert(*scene_id);
      continue;
    }
    // The key is day and scene together, so a scene split over two days adds its full length on
    // each of them.
    if (!placed.emplace(*strip.day_id, *scene_id).second) continue;
    overview.scheduled.scenes = saturating_add(overview.scheduled.scenes, 1);
    overview.scheduled.page_eighths =
        saturating_add(overview.scheduled.page_eighths, scene->second->script.length.eighths);
  }
  // Every day of the narrowed schedule is listed, including those that yield no minutes.
  for (const auto& [id, day] : narrowed.ordered_shoot_days()) {
    overview.day_ids.emplace_back(id);
    if (const auto minutes = strip_minutes(narrowed, id))
      add_minutes(overview.scheduled.estimated_minutes, *minutes);
  }
  overview.boneyard = boneyard_totals(narrowed);

  std::vector<std::pair<const Scene*, std::string_view>> covers;
  for (const std::string_view scene_id : in_boneyard) {
    // at() finds each id because only scenes present in `active` were put into in_boneyard.
    const Scene* scene = active.at(scene_id);
    if (scene->is_cover_set && scene->script.int_ext == InteriorExterior::Interior)
      covers.emplace_back(scene, scene_id);
  }
  // Ids break ties between equal sort keys, so the order does not depend on how strips are stored.
  std::ranges::sort(covers, [](const auto& a, const auto& b) {
    return std::tie(a.first->sort_key, a.second) < std::tie(b.first->sort_key, b.second);
  });
  for (const auto& [scene, id] : covers) overview.cover_scene_ids.emplace_back(id);
  return overview;
}

}  // namespace kelvo::reports
