/*
 * Works out an actor's labelled call times, and a shoot day's shot list and progress counts. The
 * result of shots is meant to be handed to summarize, which counts captures from the projected
 * statuses and takes only the day's actuals from the snapshot. Both need the same day_scenes: the
 * first ranks shots by it, the second totals its scenes. The call times stand apart and are
 * ordered by clock time alone, without a date.
 */
#include "core/projections/progress.hpp"

#include "core/daily/shoot_day_window.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace kelvo::projection {
namespace {

// Ignores fractions of a second, so two times within the same second count as equal.
std::uint32_t seconds_of_day(Time t) { return t.hour() * 3600 + t.minute() * 60 + t.second(); }

}  // namespace

// Sorts by clock time, then starts the list after a gap of more than twelve hours, which marks a
// schedule running over midnight. 23:30, 00:15, 00:30 and 01:30 sort with 23:30 last; the 22 hours
// before it move it to the front.
ProjectedCastCall ProjectedCastCall::from(const CastCallTimes& t) {
  ProjectedCastCall result{
      .call = t.call, .pickup = t.pickup, .makeup = t.makeup, .on_set = t.on_set};
  // A call equal to makeup or on-set gets no line of its own, though result.call keeps it. A call
  // equal to the pickup stays listed.
  const bool call_repeats = t.call && (t.call == t.makeup || t.call == t.on_set);
  const std::pair<std::string_view, std::optional<Time>> candidates[] = {
      {"Pickup", t.pickup},
      {"Your call", call_repeats ? std::nullopt : t.call},
      {"Hair and makeup", t.makeup},
      {"On set", t.on_set},
  };
  for (const auto& [label, time] : candidates) {
    if (time) result.times.emplace_back(std::string(label), *time);
  }
  // Stable, so equal times keep the order of the table above.
  std::ranges::stable_sort(result.times, {},
                           [](const auto& entry) { return seconds_of_day(entry.second); });
  constexpr std::uint32_t half_day = 43'200;
  for (std::size_t i = 1; i < result.times.size(); ++i) {
    // Ascending order keeps this unsigned difference from wrapping. Exactly twelve hours, such as
    // 06:00 and 18:00, is not a gap.
    if (seconds_of_day(result.times[i].second) - seconds_of_day(result.times[i - 1].second) >
        half_day) {
      std::ranges::rotate(result.times, result.times.begin() + static_cast<std::ptrdiff_t>(i));
      // After the rotation the list no longer ascends, so going on could subtract a later time
      // from an earlier one.
      break;
    }
  }
  return result;
}

namespace progress {

std::vector<ProjectedShot> shots(const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
                                 std::span<const SceneRef> day_scenes) {
  const std::optional<ShootDayWindow> window = snapshot.shoot_day_window(shoot_day_id);
  // For a scene listed twice, emplace keeps the first position.
  std::map<std::string_view, std::size_t> scene_rank;
  for (std::size_t i = 0; i < day_scenes.size(); ++i) scene_rank.emplace(day_scenes[i].id, i);

  // The tuple's field order is the sort order; the pointer comes last and could only decide
  // between equal ids.
  std::vector<std::tuple<std::size_t, std::uint32_t, std::string_view, const Shot*>> ordered;
  for (const auto& [id, shot] : snapshot.shots) {
    const auto rank = scene_rank.find(shot.scene_id);
    if (rank != scene_rank.end()) ordered.emplace_back(rank->second, shot.sort_key, id, &shot);
  }
  std::ranges::sort(ordered);

  const auto day_statuses = snapshot.daily.shot_statuses.find(std::string(shoot_day_id));
  std::vector<ProjectedShot> result;
  for (const auto& [rank, sort_key, id, shot] : ordered) {
    ProjectedShot projected{
        .shot_id = std::string(id),
        .scene_id = shot->scene_id,
        .code = shot->code,
        .framing = shot->framing,
        .angle = shot->angle,
        .movement = shot->movement,
        .lens_mm = shot->lens_mm && std::isfinite(*shot->lens_mm) ? shot->lens_mm : std::nullopt,
        .camera_label = shot->camera_label,
        .setup_minutes = shot->setup_minutes,
        .shoot_minutes = shot->shoot_minutes,
    };
    // Without a record for the day or the shot, the status stays Pending.
    if (day_statuses != snapshot.daily.shot_statuses.end()) {
      if (const auto status = day_statuses->second.find(std::string(id));
          status != day_statuses->second.end()) {
        projected.status = status->second;
      }
    }
    if (projected.status == DailyShotStatus::Shot && window) {
      const auto capture = snapshot.daily.shot_capture(shoot_day_id, id, shot->captured_at);
      // A capture outside the window leaves the time empty, but the status remains Shot.
      if (capture && window->capture_match(*capture) != CaptureMatch::Outside)
        projected.captured_at = capture;
    }
    result.push_back(std::move(projected));
  }
  return result;
}

ProjectedProgress summarize(const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
                            std::span<const SceneRef> day_scenes,
                            std::span<const ProjectedShot> shots) {
  std::set<std::string_view> completed_ids;
  if (const auto actuals = snapshot.daily.actuals.find(std::string(shoot_day_id));
      actuals != snapshot.daily.actuals.end()) {
    completed_ids.insert(actuals->second.completed_scene_ids.begin(),
                         actuals->second.completed_scene_ids.end());
  }
  ProjectedProgress result{.scheduled_shots = static_cast<std::uint32_t>(shots.size())};
  // Scenes without shots get no entry, so they cannot pass as fully captured below.
  std::map<std::string_view, bool> all_captured;
  for (const ProjectedShot& shot : shots) {
    const bool captured = shot.status == DailyShotStatus::Shot;
    if (captured) ++result.completed_shots;
    const auto [entry, inserted] = all_captured.emplace(shot.scene_id, captured);
    if (!inserted) entry->second = entry->second && captured;
  }
  for (const SceneRef& scene : day_scenes) {
    // Every ref must point to a scene here; the pointer is not checked.
    const std::uint32_t eighths = scene.scene->script.length.eighths;
    ++result.scheduled_scenes;
    result.scheduled_eighths += eighths;
    const auto captured = all_captured.find(scene.id);
    // Ids in the actuals that are not among day_scenes are never looked up, so they add nothing.
    if (completed_ids.contains(scene.id) || (captured != all_captured.end() && captured->second)) {
      ++result.completed_scenes;
      result.completed_eighths += eighths;
    }
  }
  return result;
}

}  // namespace progress
}  // namespace kelvo::projection
