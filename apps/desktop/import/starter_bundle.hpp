// Starters opened as new in-memory sandbox projects: a budget starter, a
// call-sheet starter or a script starter becomes a sandbox seeded in one
// undoable step (built on the caller's task with no lock held), which then
// replaces the open project once any unsaved in-memory work has been
// confirmed for discarding. The session lock is held from the first discard
// check to the publishing, so nothing can change the open project between
// the last check and the replacement.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::imports {

// The sandbox titled `title` (trimmed) seeded from the starter `contents`,
// whose "format" chooses the budget, call-sheet or script branch.
[[nodiscard]] Answer<Bundle> starter_bundle(std::string_view title, std::string_view contents);

// Installs `sandbox` as the open in-memory project, unless unsaved
// in-memory work needs a confirmation that `token` does not give.
[[nodiscard]] Answer<WebStarterOpen> open_starter_bundle(App& app, Bundle sandbox,
                                                         const std::optional<std::string>& token);

// The interface's own route: the starter text it read, built and opened.
[[nodiscard]] Answer<WebStarterOpen> open_script_starter(App& app, std::string title,
                                                         std::string contents,
                                                         std::optional<std::string> confirmation);

}  // namespace kelvo::desktop::imports
