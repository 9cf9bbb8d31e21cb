// Stand-ins for the command handlers that are not built yet: each refuses
// with "Invalid command: This change is not available yet." and writes
// nothing, so no command reports a change it did not make.
#pragma once

#include "core/commands/command.hpp"
#include "core/field_capture/field_edit.hpp"
#include "core/model/shot.hpp"
#include "core/production/project_snapshot.hpp"
#include "core/production/shot_details.hpp"
#include "store/error.hpp"
#include "store/executor/mode.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::executor {

// The shared error as a value, not a failed result: wrap it in std::unexpected before returning
// it.
[[nodiscard]] Error unavailable();

// The result has two layers: an error means the question could not be answered, an empty optional
// would mean there is no active revision. Test the result before looking into the optional.
[[nodiscard]] Result<std::optional<std::string>> active_revision(sqlite::Connection& connection,
                                                                 std::string_view project_id);

namespace production {
// On success this hands back the inverse command; on failure there is none, so nothing may be kept
// for undo.
[[nodiscard]] Result<Command> execute(sqlite::Connection& connection, std::string_view project_id,
                                      const Command& command, MutationMode mode, Events& events);
// A failed status stops the caller before it writes an id that nobody has looked up.
[[nodiscard]] Status check_reference(sqlite::Connection& connection, std::string_view project_id,
                                     std::string_view table, std::string_view id);
// A failure here does not prove that a link exists, only that its absence was not confirmed. The
// caller has to stop in both cases.
[[nodiscard]] Status ensure_unlinked(sqlite::Connection& connection, std::string_view project_id,
                                     std::string_view id, std::string_view column);
[[nodiscard]] Status check_image_asset(sqlite::Connection& connection, std::string_view project_id,
                                       std::string_view asset_id, std::string_view record,
                                       std::string_view sentence);
// Like the three guards that follow, this is asked before a deletion, and only a success status
// allows the deletion to go on.
[[nodiscard]] Status ensure_element_unlinked_from_people(sqlite::Connection& connection,
                                                         std::string_view project_id,
                                                         std::string_view element_id);
[[nodiscard]] Status ensure_scene_unlinked_from_alternates(sqlite::Connection& connection,
                                                           std::string_view project_id,
                                                           std::string_view scene_id);
[[nodiscard]] Status ensure_day_unlinked_from_alternates(sqlite::Connection& connection,
                                                         std::string_view project_id,
                                                         std::string_view shoot_day_id);
[[nodiscard]] Status ensure_asset_unlinked_from_scout_photos(sqlite::Connection& connection,
                                                             std::string_view project_id,
                                                             std::string_view asset_id);
// Keep the error apart from the empty optional here too: the first is a failed read, the second an
// answer.
[[nodiscard]] Result<std::optional<ShotDetails>> shot_details(sqlite::Connection& connection,
                                                              std::string_view project_id,
                                                              std::string_view shot_id);
}  // namespace production

namespace field_capture {
// Turns a field edit into a command and does not apply it; the caller gets a Command to run, or an
// error.
[[nodiscard]] Result<Command> command(sqlite::Connection& connection, std::string_view project_id,
                                      const FieldEdit& edit);
// An optional value lets one function serve both setting and clearing.
[[nodiscard]] Result<Command> scout(sqlite::Connection& connection, std::string_view project_id,
                                    std::string_view location_id, std::string_view asset_id,
                                    const std::optional<ScoutPhoto>& value);
}  // namespace field_capture

}  // namespace kelvo::store::executor
