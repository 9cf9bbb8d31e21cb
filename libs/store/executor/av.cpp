/*
 * Reads stored A/V rows, changes them, and hands back the commands that undo the change. Writes go
 * through av_rows().put, which stores a row or, given std::nullopt, deletes it. The old row is
 * read before it is overwritten or removed and then wrapped by restore, so the order of reading,
 * copying and writing matters throughout. create_shot only reads and returns a Batch for its
 * caller to run. The functions share no state besides the connection.
 */
#include "store/executor/av.hpp"

#include "core/production/shot_details.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace kelvo::store::executor::av {

namespace {

Result<AvRow> stored_row(sqlite::Connection& connection, std::string_view project_id,
                         std::string_view row_id) {
  // get fails on a database error but succeeds with an empty optional for an id the project does
  // not hold; that second case becomes Missing here.
  auto row = rows::av::av_rows().get(connection, project_id, row_id);
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(Error{Error::Missing{"AV row", std::string(row_id)}});
  return std::move(**row);
}

Command restore(std::string id, AvRow row) {
  return command::UpsertAvRow{std::move(id), std::move(row)};
}

// "<number>-AV01", "-AV02", ...: the first number no shot of the scene uses.
std::string free_code(std::string_view number, const json::Keyed<Shot>& scene_shots) {
  // A scene with k shots can block at most k numbers, so the loop ends by k + 1. With 12-AV01 and
  // 12-AV03 taken the result is 12-AV02. The padding is a minimum width, so 99 is followed by 100.
  for (std::uint64_t n = 1;; ++n) {
    std::string code = fmt::format("{}-AV{:02}", number, n);
    const bool taken = std::ranges::any_of(
        scene_shots, [&](const auto& entry) { return entry.second.code == code; });
    if (!taken) return code;
  }
}

}  // namespace

Result<Applied> upsert(sqlite::Connection& connection, std::string_view project_id,
                       std::string_view row_id, const AvRow& row, Events& events,
                       MutationMode mode) {
  // The lookup is limited to project_id, so a missing shot, a shot of another project and a shot
  // of another scene all end in the same refusal. The check comes before the write, so a refused
  // row leaves the stored one as it was.
  if (row.shot_id && checks_new_input(mode)) {
    auto shot = rows::visuals::shot_rows().get(connection, project_id, *row.shot_id);
    if (!shot) return std::unexpected(shot.error());
    if (!*shot || (*shot)->scene_id != row.scene_id) {
      return refuse(Refusal::AvShotOutsideScene);
    }
  }
  auto previous = rows::av::av_rows().get(connection, project_id, row_id);
  if (!previous) return std::unexpected(previous.error());
  if (auto written = rows::av::av_rows().put(connection, project_id, row_id, *previous, row);
      !written) {
    return std::unexpected(written.error());
  }
  Applied applied{.inverse = command::DeleteAvRow{std::string(row_id)},
                  .event = changed(row.scene_id)};
  if (*previous) {
    // Compared before the next line moves the previous row away. Moving a row from s1 to s2 pushes
    // the event for s1 here and returns the one for s2; a row that stays in its scene pushes
    // nothing.
    if ((*previous)->scene_id != row.scene_id) events.push_back(changed((*previous)->scene_id));
    applied.inverse = restore(std::string(row_id), std::move(**previous));
  }
  return applied;
}

Result<Applied> remove(sqlite::Connection& connection, std::string_view project_id,
                       std::string_view row_id) {
  auto row = stored_row(connection, project_id, row_id);
  if (!row) return std::unexpected(row.error());
  if (auto ran = rows::av::av_rows().put(connection, project_id, row_id, std::nullopt); !ran) {
    return std::unexpected(ran.error());
  }
  // The scene id is taken for the event before the row is moved into the inverse.
  DomainEvent event = changed(row->scene_id);
  return Applied{.inverse = restore(std::string(row_id), std::move(*row)),
                 .event = std::move(event)};
}

Result<Applied> reorder(sqlite::Connection& connection, std::string_view project_id,
                        std::string_view scene_id, std::span<const std::string> row_ids) {
  auto listed = rows::av::list(connection, project_id, scene_id, std::nullopt);
  if (!listed) return std::unexpected(listed.error());
  // Equal counts here and the erase below together prove that every row is named once, so nothing
  // is left to check after the loop. With rows a, b, c the list c, a, a passes this count and
  // fails at the second a.
  if (listed->size() != row_ids.size()) {
    return refuse(Refusal::AvReorderIncomplete);
  }
  std::vector<Command> inverse;
  std::uint64_t position = 0;
  for (const std::string& id : row_ids) {
    const auto found =
        std::ranges::find_if(*listed, [&](const auto& entry) { return entry.first == id; });
    if (found == listed->end()) return refuse(Refusal::AvRowOutsideScene);
    AvRow row = std::move(found->second);
    listed->erase(found);
    const std::optional<AvRow> stored{row};
    inverse.push_back(restore(id, row));
    // position has 64 bits so that it can pass the 32-bit limit and be caught here; the cast below
    // then loses nothing.
    if (position > std::numeric_limits<std::uint32_t>::max()) return refuse(Refusal::TooManyAvRows);
    row.sort_key = static_cast<std::uint32_t>(position++);
    if (auto written = rows::av::av_rows().put(connection, project_id, id, stored, row); !written) {
      return std::unexpected(written.error());
    }
  }
  return Applied{.inverse = command::Batch{std::move(inverse)}, .event = changed(scene_id)};
}

Result<Command> create_shot(sqlite::Connection& connection, std::string_view project_id,
                            std::string_view row_id, std::string_view shot_id) {
  auto row = stored_row(connection, project_id, row_id);
  if (!row) return std::unexpected(row.error());
  if (row->shot_id) return refuse(Refusal::AvRowHasShot);
  // The query names no project, so an id held by a shot of another project is refused as well.
  if (auto free =
          rows::refuse_if_exists(connection, Refusal::ShotIdInUse,
                                 "SELECT EXISTS(SELECT 1 FROM shots WHERE id = ?1)", shot_id);
      !free) {
    return std::unexpected(free.error());
  }
  auto scene = rows::script::scene_rows().get(connection, project_id, row->scene_id);
  if (!scene) return std::unexpected(scene.error());
  if (!*scene) return std::unexpected(Error{Error::Missing{"Scene", row->scene_id}});

  auto shots = rows::visuals::scene_shots(connection, project_id, row->scene_id);
  if (!shots) return std::unexpected(shots.error());
  const Shot* last = shots->empty() ? nullptr : &shots->back().second;
  // Without this refusal last->sort_key + 1 would wrap to 0 and place the new shot ahead of the
  // last one.
  if (last != nullptr && last->sort_key == std::numeric_limits<std::uint32_t>::max()) {
    return refuse(Refusal::ShotSortKeyRange);
  }

  // After a last shot with sort key 7 the new one gets 8; a scene without shots starts at 1 with
  // the fixed defaults. Movement and status are fixed in both cases, and the notes come from the
  // row, not from the last shot.
  Shot shot{.scene_id = row->scene_id,
            .code = free_code((*scene)->script.number.value_or(""), *shots),
            .sort_key = last != nullptr ? last->sort_key + 1 : 1,
            .framing = last != nullptr ? last->framing : "Medium",
            .angle = last != nullptr ? last->angle : "Eye level",
            .movement = "Static",
            .lens_mm = last != nullptr ? last->lens_mm : std::optional<double>{35},
            .sensor_id = last != nullptr ? last->sensor_id : std::nullopt,
            .camera_label = last != nullptr ? last->camera_label : "A",
            .setup_minutes = last != nullptr ? last->setup_minutes : 15,
            .shoot_minutes = last != nullptr ? last->shoot_minutes : 20,
            .status = "Planned",
            .notes = row->notes};
  const std::string id(shot_id);
  ShotDetails details{.subject = row->video_text, .lens_text = ""};
  // The row may be moved only now, after its scene, notes and video text have been copied out.
  AvRow linked = std::move(*row);
  linked.shot_id = id;
  std::vector<Command> batch;
  batch.emplace_back(command::SetShot{id, std::move(shot)});
  batch.emplace_back(command::SetShotDetails{id, std::move(details)});
  batch.push_back(restore(std::string(row_id), std::move(linked)));
  return Command{command::Batch{std::move(batch)}};
}

Result<std::vector<Command>> update_for_shot(sqlite::Connection& connection,
                                             std::string_view project_id, std::string_view shot_id,
                                             const std::optional<Shot>& value, Events& events) {
  auto linked = rows::av::list(connection, project_id, std::nullopt, shot_id);
  if (!linked) return std::unexpected(linked.error());
  std::vector<Command> restores;
  if (value) {
    // all_of is true for an empty list, so a shot without linked rows passes.
    const bool stays = std::ranges::all_of(
        *linked, [&](const auto& entry) { return entry.second.scene_id == value->scene_id; });
    if (!stays) return refuse(Refusal::ShotLinkedToAvRows);
    return restores;
  }
  std::set<std::string> scenes;
  for (auto& [id, row] : *linked) {
    const std::optional<AvRow> stored{row};
    // Copied while the link is still set; after the reset below, the inverse would bring back an
    // unlinked row.
    restores.push_back(restore(id, row));
    scenes.insert(row.scene_id);
    row.shot_id.reset();
    if (auto written = rows::av::av_rows().put(connection, project_id, id, stored, row); !written) {
      return std::unexpected(written.error());
    }
  }
  for (const std::string& scene_id : scenes) events.push_back(changed(scene_id));
  return restores;
}

Result<std::vector<Command>> remove_for_scene(sqlite::Connection& connection,
                                              std::string_view project_id,
                                              std::string_view scene_id) {
  auto listed = rows::av::list(connection, project_id, scene_id, std::nullopt);
  if (!listed) return std::unexpected(listed.error());
  std::vector<Command> restores;
  for (auto& [id, row] : *listed) {
    if (auto ran = rows::av::av_rows().put(connection, project_id, id, std::nullopt); !ran) {
      return std::unexpected(ran.error());
    }
    // Moves id and row away, so it has to follow the delete, which still needs the id.
    restores.push_back(restore(std::move(id), std::move(row)));
  }
  return restores;
}

Command with_restores(Command inverse, std::vector<Command> restores) {
  // A record without dependent rows keeps its plain inverse instead of a Batch of one.
  if (restores.empty()) return inverse;
  std::vector<Command> members;
  members.reserve(restores.size() + 1);
  members.push_back(std::move(inverse));
  for (Command& restore_command : restores) members.push_back(std::move(restore_command));
  return Command{command::Batch{std::move(members)}};
}

DomainEvent changed(std::string_view scene_id) {
  return domain_event::AvScriptChanged{std::string(scene_id)};
}

}  // namespace kelvo::store::executor::av
