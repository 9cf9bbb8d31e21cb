/*
 * Joins the strips, shots, shot statuses, recorded actuals and latest call sheet of one day into a
 * single report value. The map of scene lengths is built first and filters what follows: a scene
 * that is not a key there enters no count. Two sets of scene ids, those scheduled on the day and
 * those finished on it, then feed the counts, the meal penalties and the scene rows. These ids are
 * views of strings in the snapshot, so the snapshot must stay unchanged while the report is built.
 */
#include "core/reports/daily_progress.hpp"

#include <map>
#include <set>

namespace kelvo {
namespace {

[[nodiscard]] const ShootDay* find_day(const ProjectSnapshot& snapshot, std::string_view id) {
  for (const auto& [day_id, day] : snapshot.shoot_days) {
    if (day_id == id) return &day;
  }
  return nullptr;
}

[[nodiscard]] SceneLengths scene_lengths(const ProjectSnapshot& snapshot) {
  SceneLengths lengths;
  for (const auto& [id, scene] : snapshot.scenes) {
    if (!scene.is_active()) continue;
    // If an id occurs twice, the last active entry gives the length.
    lengths.insert_or_assign(id, scene.script.length.eighths);
  }
  return lengths;
}

// Each id in `scenes` must be a key of `lengths`, because at() throws for one that is not. Both
// sets passed in below are filtered that way.
[[nodiscard]] ProgressCount count(const std::set<std::string_view>& scenes,
                                  const SceneLengths& lengths, std::uint32_t setups) {
  ProgressCount counted{.scenes = static_cast<std::uint32_t>(scenes.size()), .setups = setups};
  // At most 2^32 scenes of at most 2^32 - 1 eighths each: 64 bits hold the sum.
  for (const std::string_view id : scenes) counted.page_eighths += lengths.at(id);
  return counted;
}

}  // namespace

std::optional<DailyProgress> daily_progress(const ProjectSnapshot& snapshot,
                                            std::string_view shoot_day_id) {
  const ShootDay* day = find_day(snapshot, shoot_day_id);
  if (day == nullptr) return std::nullopt;
  const std::string day_key(shoot_day_id);

  const auto recorded = snapshot.daily.actuals.find(day_key);
  DailyActuals actuals =
      recorded == snapshot.daily.actuals.end() ? DailyActuals{} : recorded->second;

  const SceneLengths lengths = scene_lengths(snapshot);
  // A set, so a scene with two strips on the day adds its pages once.
  std::set<std::string_view> day_scenes;
  for (const auto& [strip_id, strip] : snapshot.strips) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
    if (strip.day_id == shoot_day_id && scene != nullptr && lengths.contains(scene->scene_id)) {
      day_scenes.insert(scene->scene_id);
    }
  }

  const auto day_statuses = snapshot.daily.shot_statuses.find(day_key);
  const std::map<std::string, DailyShotStatus>* statuses =
      day_statuses == snapshot.daily.shot_statuses.end() ? nullptr : &day_statuses->second;
  std::uint32_t scheduled_setups = 0;
  std::uint32_t completed_setups = 0;
  std::map<std::string_view, bool> all_shots_done;
  // A scene's flag starts true and falls to false at its first shot not done on this day. A scene
  // without shots gets no flag, so only the recorded list can complete it. Completed setups also
  // count shots of scenes scheduled on other days.
  for (const auto& [shot_id, shot] : snapshot.shots) {
    if (!lengths.contains(shot.scene_id)) continue;
    bool done = false;
    if (statuses != nullptr) {
      const auto status = statuses->find(shot_id);
      done = status != statuses->end() && status->second == DailyShotStatus::Shot;
    }
    if (day_scenes.contains(shot.scene_id)) ++scheduled_setups;
    if (done) ++completed_setups;
    const auto flag = all_shots_done.try_emplace(shot.scene_id, true).first;
    if (!done) flag->second = false;
  }

  std::set<std::string_view> completed;
  for (const auto& [scene_id, every_shot_done] : all_shots_done) {
    if (every_shot_done) completed.insert(scene_id);
  }
  // Listed scenes count as complete even with shots still open. Unknown and omitted ids are
  // dropped, and the key from `lengths` is stored so that the set does not point into the local
  // `actuals`.
  for (const std::string& id : actuals.completed_scene_ids) {
    if (const auto known = lengths.find(id); known != lengths.end()) completed.insert(known->first);
  }

  const CallSheet* sheet = snapshot.latest_call_sheet(shoot_day_id);
  DailyProgress progress{
      .shoot_day_id = day_key,
      .day_number = day->day_num,
      .date = day->date,
      .scheduled_call = day->general_call,
      .scheduled_wrap = day->est_wrap,
      .scheduled_meals = sheet != nullptr ? sheet->meals : std::vector<CallSheetMeal>{},
      .scheduled = count(day_scenes, lengths, scheduled_setups),
      .completed = count(completed, lengths, completed_setups),
      .meal_penalties = meals::for_day(snapshot, day->date, sheet, actuals, day_scenes),
      .scheduled_first_shot = sheet != nullptr ? sheet->first_shot : std::nullopt,
      .scenes = scenes::scene_rows(snapshot, shoot_day_id, lengths, completed),
  };
  // Moved only now, because the meal penalties above still read it.
  progress.actuals = std::move(actuals);
  return progress;
}

}  // namespace kelvo
