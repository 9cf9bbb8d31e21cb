// The production office's record commands (project details, people,
// locations, call sheets, department notes, scene estimates, shot details,
// actor names, alternate stripboards) and the guards that other command
// handlers share: references that must exist, images that must be imported.
//
// Everything runs in the caller's open transaction and never commits or
// rolls back; a failure leaves earlier writes for the caller to roll back.
// One thread at a time, like the connection.
#pragma once

#include "core/commands/command.hpp"
#include "store/error.hpp"
#include "store/executor/mode.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string>
#include <string_view>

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
// deletions are refused by rows::guards in every mode. Every command
// announces one event, except a call sheet moved to another day, which
// announces the new day and then the old one. Any other command:
// Refusal::NotProductionCommand.
[[nodiscard]] Result<Command> execute(sqlite::Connection& connection, std::string_view project_id,
                                      const Command& command, MutationMode mode, Events& events);

// Missing { "Shoot day", id }.
[[nodiscard]] Error missing(std::string_view shoot_day_id);

}  // namespace production
}  // namespace kelvo::store::executor
