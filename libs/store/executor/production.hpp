// The production office's record commands (project details, people,
// locations, call sheets, department notes, scene estimates, shot details,
// actor names, alternate stripboards) and the guards that other command
// handlers share: references that must exist, images that must be imported,
// ids that deletions must not leave dangling.
//
// Everything runs in the caller's open transaction and never commits or
// rolls back; a failure leaves earlier writes for the caller to roll back.
// One thread at a time, like the connection.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/commands/command.hpp"
#include "store/error.hpp"
#include "store/executor/mode.hpp"
#include "store/sqlite/connection.hpp"

namespace kelvo::store::executor {

// The project's active script revision, or none. A missing project row
// fails as Sql ("Query returned no rows").
[[nodiscard]] Result<std::optional<std::string>> active_revision(sqlite::Connection& connection,
                                                                 std::string_view project_id);

namespace production {

// Applies one of SetProjectDetails, SetPerson, SetLocation, SetCallSheet,
// SetDepartmentNote, SetSceneEstimate, SetShotDetails, SetActorName and
// SetAlternateStripboard, appends its change events to `events` and returns
// the inverse command. Reference and image checks are skipped while undoing;
// the guards that protect deletions run in every mode. Every command
// announces one event, except a call sheet moved to another day, which
// announces the new day and then the old one. Any other command is refused
// as InvalidCommand.
[[nodiscard]] Result<Command> execute(sqlite::Connection& connection, std::string_view project_id,
                                      const Command& command, MutationMode mode, Events& events);

// Missing { table, id } unless a row of the project in `table` has that id.
// `table` is a fixed name of the calling code, never input.
[[nodiscard]] Status check_reference(sqlite::Connection& connection, std::string_view project_id,
                                     std::string_view table, std::string_view id);

// LinkedCallSheetId { id } while a call sheet of the project holds `id` as a
// key of its JSON object `column` (a fixed name of the calling code).
[[nodiscard]] Status ensure_unlinked(sqlite::Connection& connection, std::string_view project_id,
                                     std::string_view id, std::string_view column);

// Passes an asset whose mime starts with "image/" and whose width and height
// are recorded. Missing { record, id } without such an asset; otherwise
// InvalidCommand with `sentence` (both static texts of the caller).
[[nodiscard]] Status check_image_asset(sqlite::Connection& connection, std::string_view project_id,
                                       std::string_view asset_id, std::string_view record,
                                       std::string_view sentence);

// InvalidCommand "Unlink this cast element from people in the directory
// before deleting it." while a person is linked to the element.
[[nodiscard]] Status ensure_element_unlinked_from_people(sqlite::Connection& connection,
                                                         std::string_view project_id,
                                                         std::string_view element_id);

// Deleting a scene or shoot day must not leave an alternate stripboard
// naming it: InvalidCommand "Remove this scene from alternate stripboards
// before deleting it." (or "... this shoot day ...") while one does.
[[nodiscard]] Status ensure_scene_unlinked_from_alternates(sqlite::Connection& connection,
                                                           std::string_view project_id,
                                                           std::string_view scene_id);
[[nodiscard]] Status ensure_day_unlinked_from_alternates(sqlite::Connection& connection,
                                                         std::string_view project_id,
                                                         std::string_view shoot_day_id);

// Deleting an asset must not leave a scout photo naming it: InvalidCommand
// "Remove this scout photo from its location before deleting it." while a
// location lists the asset or the settings hold a position for it.
[[nodiscard]] Status ensure_asset_unlinked_from_scout_photos(sqlite::Connection& connection,
                                                             std::string_view project_id,
                                                             std::string_view asset_id);

// Missing { "Shoot day", id }.
[[nodiscard]] Error missing(std::string_view shoot_day_id);

}  // namespace production
}  // namespace kelvo::store::executor
