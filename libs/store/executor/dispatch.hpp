// The mutation dispatch: the one place that knows which code applies which
// command, by the handler each command's Traits declare. It writes the
// change through the row and command modules, appends the change events
// and returns the inverse, the command that, applied right after, restores
// every row this one changed. Composite inverses are Batches whose first
// member restores the record and whose later members restore what hung off
// it (estimates, actor names, north calibrations, shot details, takes, A/V
// rows, tag spans).
//
// The mode decides which guards run: Edit runs all; Undo skips those that
// only protect new input (locations, cover sets, tag ranges, storyboard and
// underlay images, tag relocation) and the unit checks; Redo skips only the
// unit checks. Deletion guards and every check inside the row modules run in
// all modes.
//
// Runs in the caller's open transaction and never commits or rolls back: a
// failure after a write (a later Batch member, say) leaves that write for
// the caller to roll back. One thread at a time, like the connection.
#pragma once

#include "core/commands/command.hpp"
#include "store/error.hpp"
#include "store/executor/budget_check.hpp"
#include "store/executor/mode.hpp"
#include "store/sqlite/connection.hpp"

#include <string_view>

namespace kelvo::store::executor::mutation {

// Applies `command`, appends its events to `events` in the order they
// happened and returns the inverse. Errors are those of the handler named
// for the variant; a derived command's planner refusal is InvalidCommand
// with the planner's sentence. `budget`, when given, is the budget check's
// kept state of this edit, after its begin: the finance commands change its
// kept row.
[[nodiscard]] Result<Command> execute(sqlite::Connection& connection, std::string_view project_id,
                                      const Command& command, Events& events, MutationMode mode,
                                      finance::CheckState* budget = nullptr);

}  // namespace kelvo::store::executor::mutation
