// Edits captured on set or on a location scout, carried out through the
// ordinary commands. A shot captured, a take logged or a production-report
// patch is checked against the whole project and turned into the commands
// the dispatch runs in its place; a scout photo's position is stored here,
// in the project settings and the location's list of scout photos.
//
// Runs in the caller's open transaction and never commits or rolls back.
// One thread at a time, like the connection.
#pragma once

#include "core/commands/command.hpp"
#include "core/field_capture/field_edit.hpp"
#include "store/error.hpp"
#include "store/executor/mode.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string_view>

namespace kelvo::store::executor::field_capture {

// The command that carries out a Shot, Take or Dpr edit, to be run in the
// edit's mode; writes nothing. Refuses as InvalidCommand a shot or shoot day
// that is not in the project, a shot not scheduled on the day, a capture
// outside the day's window and a patch that cannot be merged; a merged
// report that fails the command check comes back as Validation. A scout
// photo edit is refused: it is applied with `scout`.
[[nodiscard]] Result<Command> command(sqlite::Connection& connection, std::string_view project_id,
                                      const FieldEdit& edit);

// Stores `photo` as the position of scout photo `asset_id` at `location_id`
// and lists the asset on the location, or with none removes both. Returns
// the inverse, which restores the earlier photo, the location's list and
// null settings exactly. The image check is skipped while undoing. Missing
// { "Scout photo", id } or Refusal::ScoutPhotoNotImage for
// an asset that is no stored image; InvalidCommand for a location of no
// such project or settings that cannot hold photos; ProjectCount without
// the project row; Json when the earlier stored entry is no photo.
[[nodiscard]] Result<Command> scout(sqlite::Connection& connection, std::string_view project_id,
                                    std::string_view location_id, std::string_view asset_id,
                                    const std::optional<ScoutPhoto>& photo, MutationMode mode);

}  // namespace kelvo::store::executor::field_capture
