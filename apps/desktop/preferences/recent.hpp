// The recent-projects list of the preferences: the interface commands that
// show and prune it, and how the open in-memory project joins the rows
// shown. The list's writers are methods of Preferences.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/preferences/recent_project.hpp"
#include "desktop/session/session.hpp"

#include <string>
#include <vector>

namespace kelvo::desktop::preferences {

// `rows` as the interface lists them: unchanged for a project on disk; for
// an in-memory project, its row (empty path) first and every other row with
// an empty path dropped, not cut to 24. Nothing is saved.
[[nodiscard]] std::expected<std::vector<RecentProject>, std::string> recent_with_active(
    std::vector<RecentProject> rows, Session& session);

// Whether two paths name the same place component by component: repeated
// and trailing separators do not count; nothing is resolved.
[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kelvo::desktop::preferences

namespace kelvo::desktop {

[[nodiscard]] Answer<std::vector<preferences::RecentProject>> get_recent_projects(App& app);
// "Choose an absolute file or project path." for a relative `path`.
[[nodiscard]] Answer<Null> remove_recent_project(App& app, std::string path);

}  // namespace kelvo::desktop
