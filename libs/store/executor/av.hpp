// The A/V script commands: writing, deleting and reordering the two-column
// rows of a scene, turning a row into a planned shot, and the row changes
// that follow when a scene or a shot is deleted or a shot changes scene.
// A row has no project of its own: it belongs to the project of its scene,
// and nothing here reads or writes a row of another project's scene.
// Everything runs in the caller's transaction and never commits; one thread
// at a time, like the connection.
#pragma once

#include "core/av/av_script.hpp"
#include "core/commands/command.hpp"
#include "core/model/shot.hpp"
#include "store/error.hpp"
#include "store/executor/mode.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::executor::av {

// Writes the row as given, sort key included. The inverse restores the previous row, or is
// DeleteAvRow for a new id; the event names the row's scene, and a row moved out of another scene
// first pushes AvScriptChanged for that scene onto `events`. Refusal::AvShotOutsideScene for a shot
// that is not in the row's scene of this project, except in mode Undo: an undone shot deletion
// relinks every row it unlinked, even rows that an older program left linked from another scene.
// Refusal::AvRowOutsideProject when the scene, or the row already stored under the id, lies outside
// the project.
[[nodiscard]] Result<Applied> upsert(sqlite::Connection& connection, std::string_view project_id,
                                     std::string_view row_id, const AvRow& row, Events& events,
                                     MutationMode mode);

// Deletes the row; the inverse puts it back. Missing "AV row" when the
// project has no row of that id.
[[nodiscard]] Result<Applied> remove(sqlite::Connection& connection, std::string_view project_id,
                                     std::string_view row_id);

// Gives the scene's rows the sort keys 0, 1, 2, ... in the order of `row_ids`, which must name
// every row of the scene once. The inverse is a Batch restoring each row as it was, in the order
// given. Refusal::AvReorderIncomplete for a count that differs; Refusal::AvRowOutsideScene for an
// id of no row of the scene, or one given twice; Refusal::TooManyAvRows past the 32-bit sort keys.
// Rows may be written before a failure: the caller rolls back.
[[nodiscard]] Result<Applied> reorder(sqlite::Connection& connection, std::string_view project_id,
                                      std::string_view scene_id,
                                      std::span<const std::string> row_ids);

// Writes nothing: the Batch [SetShot, SetShotDetails, UpsertAvRow] that plans a shot `shot_id` for
// the row and links the row to it, to be run in place of the command. The shot copies the camera
// set-up of the scene's last shot (by sort key, then id) and takes the next free code "<scene
// number>-AV<nn>". Missing "AV row" or "Scene"; Refusal::AvRowHasShot; Refusal::ShotIdInUse for an
// id any shot of the database holds; Refusal::ShotSortKeyRange after a last shot at the 32-bit
// maximum.
[[nodiscard]] Result<Command> create_shot(sqlite::Connection& connection,
                                          std::string_view project_id, std::string_view row_id,
                                          std::string_view shot_id);

// For a stored shot that is deleted (`value` none) or given another scene. Deleting unlinks every
// row linked to it, returns one UpsertAvRow per row as it was, and pushes AvScriptChanged once per
// scene of those rows, by scene id. Moving writes nothing and returns no commands, and is refused
// with Refusal::ShotLinkedToAvRows while a linked row lies outside the new scene.
[[nodiscard]] Result<std::vector<Command>> update_for_shot(sqlite::Connection& connection,
                                                           std::string_view project_id,
                                                           std::string_view shot_id,
                                                           const std::optional<Shot>& value,
                                                           Events& events);

// Deletes the scene's rows; one UpsertAvRow per row as it was, in order.
[[nodiscard]] Result<std::vector<Command>> remove_for_scene(sqlite::Connection& connection,
                                                            std::string_view project_id,
                                                            std::string_view scene_id);

// `inverse` alone without restores, else the Batch of `inverse` followed by
// the restores, so an undo recreates the record before the rows that name it.
[[nodiscard]] Command with_restores(Command inverse, std::vector<Command> restores);

// AvScriptChanged for the scene.
[[nodiscard]] DomainEvent changed(std::string_view scene_id);

}  // namespace kelvo::store::executor::av
