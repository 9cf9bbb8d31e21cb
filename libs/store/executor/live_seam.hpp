// Where the executor meets the Live operation log and the Live undo history. This build has
// neither: a project that is not shared through Live (no enrollment, detached, or archived) edits,
// undoes and redoes exactly as an offline bundle, and a shared project refuses every edit that the
// operation log would have to record (Refusal::SharedThroughLive), so no change can bypass its
// peers. Enrollment changes are never logged and stay possible, so a shared project can be
// detached. One thread at a time, like the connection.
#pragma once

#include "core/commands/command.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <string_view>

namespace kelvo::store::executor::live_seam {

// True while an attached, not archived enrollment exists.
[[nodiscard]] Result<bool> shared(sqlite::Connection& connection, std::string_view project_id);

// Whether `command` would be recorded for Live: every command except the
// enrollment command and an empty batch.
[[nodiscard]] bool logged(const Command& command);

// Stands where an applied, undone or redone command is recorded for Live:
// nothing on a project that is not shared or for a command that is not
// logged, the refusal above otherwise.
[[nodiscard]] Status record(sqlite::Connection& connection, std::string_view project_id,
                            const Command& command);

}  // namespace kelvo::store::executor::live_seam
