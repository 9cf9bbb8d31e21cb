/*
 * Turns the strips of one day into report rows. Shots are grouped by scene and strips sorted
 * before the main loop, which then looks up each scene's length, script, shots and later day by
 * id. The caller decides which scenes count and which are complete, through `lengths` and
 * `completed`; the remaining statuses are worked out here. The lookup tables hold views and
 * pointers into the snapshot, whereas the finished rows own their strings.
 */
#include "core/reports/daily_scene_row.hpp"

#include <algorithm>
#include <utility>

namespace kelvo::scenes {
namespace {

// A lower rank means an earlier day; 0 is the first day after the one reported.
struct LaterDay {
  std::size_t rank = 0;
  std::string_view id = {};
};

// The earliest shoot day after `shoot_day_id`, in schedule order, on which
// each scene has a scene strip.
[[nodiscard]] std::map<std::string_view, LaterDay> pushed_to(const ProjectSnapshot& snapshot,
                                                             std::string_view shoot_day_id) {
  // With days d1 to d4 in order and a report for d2, d3 gets rank 0 and d4 rank 1. The map stays
  // empty for the last day or an unknown one, and then no scene is pushed.
  std::map<std::string_view, std::size_t> later;
  bool past = false;
  for (const auto& [id, day] : snapshot.ordered_shoot_days()) {
    if (past) {
      later.emplace(id, later.size());
    } else if (id == shoot_day_id) {
      past = true;
    }
  }
  std::map<std::string_view, LaterDay> earliest;
  for (const auto& [strip_id, strip] : snapshot.strips) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
    if (!strip.day_id || scene == nullptr) continue;
    const auto rank = later.find(*strip.day_id);
    if (rank == later.end()) continue;
    const auto [at, inserted] =
        earliest.try_emplace(scene->scene_id, LaterDay{rank->second, rank->first});
    // Strips are read in list order, not schedule order, so a later strip may name an earlier day
    // and must replace the one kept.
    if (!inserted && rank->second < at->second.rank) at->second = {rank->second, rank->first};
  }
  return earliest;
}

[[nodiscard]] std::uint32_t count_of(std::size_t n) { return static_cast<std::uint32_t>(n); }

}  // namespace

std::vector<DailySceneRow> scene_rows(const ProjectSnapshot& snapshot,
                                      std::string_view shoot_day_id, const SceneLengths& lengths,
                                      const std::set<std::string_view>& completed) {
  const std::map<std::string_view, LaterDay> pushed = pushed_to(snapshot, shoot_day_id);
  std::map<std::string_view, const Scene*> scene_records;
  for (const auto& [id, scene] : snapshot.scenes) scene_records.insert_or_assign(id, &scene);
  std::map<std::string_view, std::vector<std::string_view>> shots_by_scene;
  for (const auto& [id, shot] : snapshot.shots) shots_by_scene[shot.scene_id].push_back(id);
  const auto day_statuses = snapshot.daily.shot_statuses.find(std::string(shoot_day_id));
  const std::map<std::string, DailyShotStatus>* statuses =
      day_statuses == snapshot.daily.shot_statuses.end() ? nullptr : &day_statuses->second;

  // Pointers are sorted instead of strips, which leaves the snapshot untouched and copies no
  // strip.
  std::vector<const std::pair<std::string, StripItem>*> ordered;
  ordered.reserve(snapshot.strips.size());
  for (const auto& entry : snapshot.strips) ordered.push_back(&entry);
  // The strip id breaks ties, so strips at equal positions give the same row order however the
  // snapshot lists them.
  std::ranges::sort(ordered, [](const auto* a, const auto* b) {
    return std::tie(a->second.position, a->first) < std::tie(b->second.position, b->first);
  });

  std::vector<DailySceneRow> rows;
  std::set<std::string_view> seen;
  for (const auto* entry : ordered) {
    const StripItem& strip = entry->second;
    if (strip.day_id != shoot_day_id) continue;
    const auto* scene_strip = std::get_if<strip_kind::Scene>(&strip.kind);
    if (scene_strip == nullptr) continue;
    const std::string_view scene_id = scene_strip->scene_id;
    const auto length = lengths.find(scene_id);
    // The length test comes first, so only counted scenes enter `seen`. A second strip of the same
    // scene fails the insert and adds no row.
    if (length == lengths.end() || !seen.insert(scene_id).second) continue;
    const auto record = scene_records.find(scene_id);
    if (record == scene_records.end()) continue;

    const ScriptScene& script = record->second->script;
    const bool complete = completed.contains(scene_id);
    const auto shots = shots_by_scene.find(scene_id);
    // Planned setups are all shots of the scene, whatever days it is scheduled on; done setups are
    // those marked on this day. Both stay 0 for a scene without shots.
    std::uint32_t planned = 0;
    std::uint32_t done = 0;
    if (shots != shots_by_scene.end()) {
      planned = count_of(shots->second.size());
      if (statuses != nullptr) {
        done = count_of(std::ranges::count_if(shots->second, [&](std::string_view shot_id) {
          const auto status = statuses->find(std::string(shot_id));
          return status != statuses->end() && status->second == DailyShotStatus::Shot;
        }));
      }
    }
    // The order of the tests sets the precedence: Complete, then Pushed, then Partial. A scene
    // with 1 of 4 shots done is Pushed if a later day has it and Partial otherwise.
    DailySceneStatus status = daily_scene_status::NotStarted{};
    if (complete) {
      status = daily_scene_status::Complete{};
    } else if (const auto later = pushed.find(scene_id); later != pushed.end()) {
      status = daily_scene_status::Pushed{std::string(later->second.id)};
    } else if (done > 0) {
      status = daily_scene_status::Partial{};
    }
    rows.push_back({.scene_id = std::string(scene_id),
                    .scene_number = script.number,
                    .set = script.location,
                    .int_ext = script.int_ext,
                    .time_of_day = script.time_of_day,
                    .scheduled_eighths = length->second,
                    .shot_eighths = complete ? length->second : 0,
                    .setups_done = done,
                    .setups_planned = planned,
                    .status = std::move(status)});
  }
  return rows;
}

}  // namespace kelvo::scenes
