/*
 * Turns a caller's change of the project details into one derived edit, built from the snapshot
 * that the edit supplies.
 */
#include "desktop/production/update_project.hpp"

#include "core/production_settings/settings.hpp"
#include "desktop/commands/edit_road.hpp"

namespace kelvo::desktop {

Answer<Events> update_project(App& app, const DetailsChange& change) {
  return run_derived_edit(
      app, [&](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
        ProjectDetails details = details_of(snapshot.project);
        // `details` is a local copy, so a refusal after a partial change leaves nothing behind.
        if (auto refused = change(snapshot, details)) return std::unexpected(*refused);
        return Command{command::SetProjectDetails{.value = std::move(details)}};
      });
}

std::string_view settings_not_object() { return to_string(SettingsError::NotAnObject); }

}  // namespace kelvo::desktop
