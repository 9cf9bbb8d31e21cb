/*
 * Turns a shot, take or report edit into a command without writing, and applies a scout photo by
 * writing rows directly and returning the inverse. On the first path a reduced ProjectSnapshot is
 * loaded for the edit's day, and the checks and builders see only that snapshot, so a check that
 * starts to read more data needs the loader to fetch it too. The second path reads the location
 * and project rows, changes copies, writes both and builds the inverse from the values held
 * before. Failures come back as the unexpected side of Result, and a failed second scout write
 * leaves the first in the caller's transaction.
 */
#include "store/executor/field_capture.hpp"

#include "core/commands/validation/validate.hpp"
#include "core/field_capture/dpr_merge.hpp"
#include "core/field_capture/scheduling.hpp"
#include "core/field_capture/scout_photos.hpp"
#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/assets/rows.hpp"
#include "store/executor/production.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/visuals.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace kelvo::store::executor::field_capture {

namespace {

// The shot, once it is known to be in the project and scheduled on the day.
Result<const Shot*> scheduled_shot(const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
                                   std::string_view shot_id) {
  const Shot* shot = json::find_keyed<Shot>(snapshot.shots, shot_id);
  // This must come before the schedule check, which needs the shot's scene_id. An unknown shot is
  // therefore reported as ShotNotInProduction even when the day is wrong as well.
  if (shot == nullptr) return refuse(Refusal::ShotNotInProduction);
  if (!scene_is_scheduled(snapshot.scenes, snapshot.strips, shoot_day_id, shot->scene_id)) {
    return refuse(Refusal::ShotNotScheduled);
  }
  return shot;
}

// A day for which no window can be worked out refuses a capture just as a time outside the window
// does. Any match other than Outside passes. With a window of 07:00 to 19:00 at UTC, 19:30 UTC is
// refused.
Status check_capture_time(const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
                          const OffsetDateTime& at) {
  const std::optional<ShootDayWindow> window = snapshot.shoot_day_window(shoot_day_id);
  if (!window || window->capture_match(at) == CaptureMatch::Outside) {
    return refuse(Refusal::CaptureOutsideDay);
  }
  return {};
}

// Asks whether an entry exists, not what it holds. It uses find because the records are const and
// a day without records must simply count as not stored.
template <class T>
bool stored_for(const PerDayShot<T>& records, const std::string& shoot_day_id,
                const std::string& shot_id) {
  const auto day = records.find(shoot_day_id);
  return day != records.end() && day->second.contains(shot_id);
}

// Builds two to four commands: the shot and its day status go in on each capture, the capture time
// and the timer only while the day has none stored for this shot.
Result<Command> shot_captured(const ProjectSnapshot& snapshot, const field_edit::Shot& edit) {
  auto shot = scheduled_shot(snapshot, edit.shoot_day_id, edit.shot_id);
  if (!shot) return std::unexpected(shot.error());
  if (auto inside = check_capture_time(snapshot, edit.shoot_day_id, edit.captured_at); !inside) {
    return std::unexpected(inside.error());
  }
  // The snapshot is const, so the change is made on a copy. The first star opens the Result, the
  // second follows the pointer.
  Shot marked = **shot;
  marked.mark_captured(edit.captured_at);
  command::Batch batch{{
      command::SetShot{edit.shot_id, std::move(marked)},
      command::SetDailyShotStatus{edit.shoot_day_id, edit.shot_id, DailyShotStatus::Shot},
  }};
  // The first capture of a shot on a day stands; a later one never overwrites it.
  if (!snapshot.daily.stored_shot_capture(edit.shoot_day_id, edit.shot_id)) {
    batch.commands.emplace_back(
        command::SetDailyShotCapture{edit.shoot_day_id, edit.shot_id, edit.captured_at});
  }
  // The timer is judged apart from the capture time. If the first capture came without a timer, a
  // later one can still supply it, although its capture time is dropped.
  if (edit.elapsed_seconds &&
      !stored_for(snapshot.daily.shot_elapsed_seconds, edit.shoot_day_id, edit.shot_id)) {
    batch.commands.emplace_back(
        command::SetDailyShotElapsed{edit.shoot_day_id, edit.shot_id, edit.elapsed_seconds});
  }
  return Command(std::move(batch));
}

// The shot id and the time checked are the ones inside the take's own value. An existing take_id
// is not looked up or refused here; the upsert deals with it.
Result<Command> take_logged(const ProjectSnapshot& snapshot, const field_edit::Take& edit) {
  auto shot = scheduled_shot(snapshot, edit.shoot_day_id, edit.value.shot_id);
  if (!shot) return std::unexpected(shot.error());
  if (auto inside = check_capture_time(snapshot, edit.shoot_day_id, edit.value.recorded_at);
      !inside) {
    return std::unexpected(inside.error());
  }
  return Command(command::UpsertTake{edit.take_id, edit.value});
}

Result<Command> report_patched(const ProjectSnapshot& snapshot, const field_edit::Dpr& edit) {
  const ShootDay* day = json::find_keyed<ShootDay>(snapshot.shoot_days, edit.shoot_day_id);
  if (day == nullptr) return refuse(Refusal::ShootDayNotInProduction);
  const auto recorded = snapshot.daily.actuals.find(edit.shoot_day_id);
  // A day with nothing recorded starts from empty actuals. Recorded ones are copied, since the
  // merge consumes its argument and the snapshot must stay as it is.
  DailyActuals actuals =
      recorded == snapshot.daily.actuals.end() ? DailyActuals{} : recorded->second;
  auto merged = merge_dpr_patch(std::move(actuals), edit.patch, edit.shoot_day_id, day->date,
                                snapshot.scenes, snapshot.strips);
  // The merge has an error type of its own, so its text is carried into an ordinary refusal.
  if (!merged) return refuse(to_string(merged.error()));
  Command set = command::SetDailyActuals{edit.shoot_day_id, std::move(*merged)};
  // The check runs on the merged report rather than the patch, so a patch that is fine alone can
  // still fail together with what was recorded before.
  if (auto valid = validate(set); !valid) return std::unexpected(valid.error());
  return set;
}

// The part of the project an edit of one shoot day looks at: the project
// row, the day with its daily records, its strips and their scenes, its
// latest call sheet, the locations any of those name, and the edit's shot.
// Every lookup above finds in it what it finds in the whole snapshot.
Result<ProjectSnapshot> day_snapshot(sqlite::Connection& connection, std::string_view project_id,
                                     std::string_view shoot_day_id,
                                     std::optional<std::string_view> shot_id) {
  // Only a missing project row is an error of its own here. A missing shot or day leaves its list
  // empty, and the lookups above then give the specific refusal.
  ProjectSnapshot out;
  auto project = rows::production::project_rows().get(connection, project_id);
  if (!project) return std::unexpected(project.error());
  if (!*project) return std::unexpected(Error{Error::ProjectCount{}});
  out.project = std::move(**project);

  if (shot_id) {
    auto shot = rows::visuals::shot_rows().get(connection, project_id, *shot_id);
    if (!shot) return std::unexpected(shot.error());
    if (*shot) out.shots.emplace_back(std::string(*shot_id), std::move(**shot));
  }
  auto day = rows::schedule::shoot_day_rows().get(connection, project_id, shoot_day_id);
  if (!day) return std::unexpected(day.error());
  if (*day) out.shoot_days.emplace_back(std::string(shoot_day_id), std::move(**day));

  // This read takes no day, so the daily records of the whole project are loaded.
  auto daily = rows::finance::read_daily(connection, project_id);
  if (!daily) return std::unexpected(daily.error());
  out.daily = std::move(*daily);

  auto strips = rows::schedule::strips(connection, project_id, shoot_day_id);
  if (!strips) return std::unexpected(strips.error());
  out.strips = std::move(strips->strips);
  // The text is built once, on the first call, and reused. Only the column list and scope are
  // formatted in, while the ids are bound as ?1 and ?2. Using IN yields a scene once even when
  // several strips of the day name it.
  static const std::string day_scenes = fmt::format(
      "SELECT id, {} FROM scenes WHERE {} AND id IN (SELECT scene_id FROM strip_items "
      "WHERE project_id = ?1 AND shoot_day_id = ?2)",
      rows::script::scene_rows().columns(), rows::script::scene_rows().scope());
  auto scenes = rows::script::scene_rows().select(connection, day_scenes, project_id, shoot_day_id);
  if (!scenes) return std::unexpected(scenes.error());
  out.scenes = std::move(*scenes);

  auto sheet = rows::production::latest_sheet(connection, project_id, shoot_day_id);
  if (!sheet) return std::unexpected(sheet.error());
  // The set loads a location once when several sources name it. It also sorts by id, so the order
  // of out.locations says nothing about which location takes precedence.
  std::set<std::string> location_ids;
  if (!out.shoot_days.empty() && out.shoot_days.front().second.location_id) {
    location_ids.insert(*out.shoot_days.front().second.location_id);
  }
  if (*sheet) {
    // The sheet's location must be read before the sheet is moved into the snapshot below.
    if ((*sheet)->second.second_location_id) {
      location_ids.insert(*(*sheet)->second.second_location_id);
    }
    out.call_sheets.push_back(std::move(**sheet));
  }
  for (const auto& [id, scene] : out.scenes) {
    // The lookup is asked of the partly built snapshot and can fall back on the project settings,
    // so the project row has to be in place by now.
    if (const auto location_id = out.scene_location_id(scene, id)) {
      location_ids.emplace(*location_id);
    }
  }
  for (const std::string& id : location_ids) {
    auto location = rows::production::location_rows().get(connection, project_id, id);
    if (!location) return std::unexpected(location.error());
    // An id that names no stored location is left out rather than failing the load.
    if (*location) out.locations.emplace_back(id, std::move(**location));
  }

  return out;
}

}  // namespace

Result<Command> command(sqlite::Connection& connection, std::string_view project_id,
                        const FieldEdit& edit) {
  // Refusing here avoids any read for an edit that cannot become a command. The matching branches
  // below remain because each visitor must compile for every alternative.
  if (std::holds_alternative<field_edit::ScoutPhoto>(edit)) {
    return refuse(Refusal::ScoutEditNotCommand);
  }
  auto snapshot = std::visit(
      [&](const auto& payload) -> Result<ProjectSnapshot> {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, field_edit::Shot>) {
          return day_snapshot(connection, project_id, payload.shoot_day_id, payload.shot_id);
        } else if constexpr (std::is_same_v<T, field_edit::Take>) {
          return day_snapshot(connection, project_id, payload.shoot_day_id, payload.value.shot_id);
        } else if constexpr (std::is_same_v<T, field_edit::Dpr>) {
          // A report edit concerns no single shot, so none is loaded.
          return day_snapshot(connection, project_id, payload.shoot_day_id, std::nullopt);
        } else {
          return refuse(Refusal::ScoutEditNotCommand);
        }
      },
      edit);
  if (!snapshot) return std::unexpected(snapshot.error());
  return std::visit(
      [&](const auto& payload) -> Result<Command> {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, field_edit::Shot>) {
          return shot_captured(*snapshot, payload);
        } else if constexpr (std::is_same_v<T, field_edit::Take>) {
          return take_logged(*snapshot, payload);
        } else if constexpr (std::is_same_v<T, field_edit::Dpr>) {
          return report_patched(*snapshot, payload);
        } else {
          return refuse(Refusal::ScoutEditNotCommand);
        }
      },
      edit);
}

Result<Command> scout(sqlite::Connection& connection, std::string_view project_id,
                      std::string_view location_id, std::string_view asset_id,
                      const std::optional<ScoutPhoto>& photo, MutationMode mode) {
  // Only storing a photo checks the asset. Removal skips it, so an entry can be taken away even if
  // its asset is no longer an image.
  if (photo && checks_new_input(mode)) {
    if (auto image = assets::require_image(connection, project_id, asset_id, "Scout photo",
                                           Refusal::ScoutPhotoNotImage);
        !image) {
      return std::unexpected(image.error());
    }
  }
  auto found = rows::production::location_rows().get(connection, project_id, location_id);
  if (!found) return std::unexpected(found.error());
  if (!*found) return refuse(Refusal::ScoutLocationNotInProduction);
  auto project = rows::production::project_rows().get(connection, project_id);
  if (!project) return std::unexpected(project.error());
  if (!*project) return std::unexpected(Error{Error::ProjectCount{}});
  // These copies are the state before the change. The inverse is built from them, so they must not
  // be altered below.
  const Location location_before = **found;
  const ProjectDetails details_before = details_of(**project);

  json::Value settings = details_before.settings;
  Location location = location_before;
  // Changes the settings and the asset list in place. On failure nothing has been written yet, so
  // both working copies are simply dropped.
  auto change = set_scout_photo(settings, location.scout_asset_ids, location_id, asset_id, photo);
  if (!change) return refuse(to_string(change.error()));

  if (auto written = rows::production::location_rows().put(connection, project_id, location_id,
                                                           *found, std::optional{location});
      !written) {
    return std::unexpected(written.error());
  }
  // Updates the settings column alone, leaving the other project columns untouched.
  if (auto written = rows::execute(connection, "UPDATE projects SET settings_json=?2 WHERE id=?1",
                                   project_id, settings.to_text());
      !written) {
    return std::unexpected(written.error());
  }

  // Stays empty when there was no entry or a JSON null, and the inverse then removes the photo
  // instead of putting one back.
  std::optional<ScoutPhoto> earlier;
  if (change->earlier_entry && !change->earlier_entry->is_null()) {
    auto read = json::from_value<ScoutPhoto>(*change->earlier_entry);
    // A damaged entry must not lock the photo: undo puts the stored settings
    // and photo list back exactly as they were.
    if (!read) {
      return Command(
          command::Batch{{command::SetProjectDetails{details_before},
                          command::SetLocation{std::string(location_id), location_before}}});
    }
    earlier = std::move(*read);
  }
  command::Batch inverse{{command::ApplyFieldCapture{field_edit::ScoutPhoto{
      std::string(location_id), std::string(asset_id), std::move(earlier)}}}};
  // Putting a photo back appends its asset to the list; restore the list
  // itself wherever the asset stood in it before.
  const bool list_moves = !change->earlier_entry || !photo;
  if (change->asset_was_listed && list_moves) {
    inverse.commands.emplace_back(command::SetLocation{std::string(location_id), location_before});
  }
  // Removing the photo again does not bring back null settings, so the old details are stored
  // afterwards. This member has to follow the capture member, which writes the settings as well.
  if (change->settings_were_null) {
    inverse.commands.emplace_back(command::SetProjectDetails{details_before});
  }
  return Command(std::move(inverse));
}

}  // namespace kelvo::store::executor::field_capture
