// How the recent-projects list of the preferences compares paths. The
// list's writers are methods of Preferences; the interface commands that
// show and prune it are in preference_commands/recent_projects.hpp.
#pragma once

#include <filesystem>

namespace kelvo::desktop::preferences {

// Whether two paths name the same place component by component: repeated
// and trailing separators do not count; nothing is resolved.
[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kelvo::desktop::preferences
