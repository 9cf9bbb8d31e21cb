// The recent-projects commands of the interface: the list as shown, with the
// open in-memory project joined to it, and the removal of a row. Only the
// preferences change; no event is emitted.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/preferences/recent_project.hpp"

#include <string>
#include <vector>

namespace kelvo::desktop {

// The rows as stored, for a project on disk; for an in-memory project, its
// row (empty path) first and every other row with an empty path dropped,
// not cut to 24. Nothing is saved.
[[nodiscard]] Answer<std::vector<preferences::RecentProject>> get_recent_projects(App& app);
// "Choose an absolute file or project path." for a relative `path`.
[[nodiscard]] Answer<Null> remove_recent_project(App& app, std::string path);

}  // namespace kelvo::desktop
