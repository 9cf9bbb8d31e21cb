// The project snapshot and the A/V script as the interface reads them. Both
// are read under the session lock and range-checked after it is released.
#pragma once

#include "core/av/av_script.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"

namespace kelvo::desktop {

// The open project's snapshot, read under the session lock; refused with the
// range check's sentence when a number in it cannot reach the interface
// exactly.
[[nodiscard]] Answer<ProjectSnapshot> get_project_snapshot(App& app);

// The A/V script of the open project: its scenes that take part, each with
// its rows and total; refused when the total cannot reach the interface
// exactly.
[[nodiscard]] Answer<AvScript> get_av_script(App& app);

}  // namespace kelvo::desktop
