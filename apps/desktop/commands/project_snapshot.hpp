// The project snapshot as the interface reads it.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"

namespace kelvo::desktop {

// The open project's snapshot, read under the session lock; refused with the
// range check's sentence when a number in it cannot reach the interface
// exactly.
[[nodiscard]] Answer<ProjectSnapshot> get_project_snapshot(App& app);

}  // namespace kelvo::desktop
