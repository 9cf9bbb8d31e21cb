// The one road of every change to the project header's settings: the header
// is read inside the edit's own write transaction, changed, and written back
// as one SetProjectDetails, so no concurrent writer's key is lost and the
// change is one "ui" step of the history.
#pragma once

#include "core/production/project_info.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace kelvo::desktop {

// Edits `details` (taken from `snapshot`) in place, or refuses with a fixed
// sentence that reaches the interface as "Invalid command: " and it.
using DetailsChange = std::function<std::optional<std::string_view>(const ProjectSnapshot& snapshot,
                                                                    ProjectDetails& details)>;

[[nodiscard]] Answer<Events> update_project(App& app, const DetailsChange& change);

// The settings-key setters' one refusal: "Project settings must be an object.".
[[nodiscard]] std::string_view settings_not_object();

}  // namespace kelvo::desktop
