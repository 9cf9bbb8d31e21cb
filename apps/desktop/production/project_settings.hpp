// The office contact, the project defaults and the planning settings of the
// open project. The getters never fail once the project is read (unreadable
// settings read as their defaults); each setter is one undoable edit of the
// project header whose refusals read "Invalid command: " and the sentence.
#pragma once

#include "core/production_settings/office_contact.hpp"
#include "core/production_settings/planning/planning_settings.hpp"
#include "core/production_settings/project_defaults.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

namespace kelvo::desktop {

[[nodiscard]] Answer<OfficeContact> get_office_contact(App& app);
[[nodiscard]] Answer<Events> set_office_contact(App& app, OfficeContact contact);

[[nodiscard]] Answer<ProjectDefaults> get_project_defaults(App& app);
[[nodiscard]] Answer<Events> set_project_defaults(App& app, ProjectDefaults defaults);

[[nodiscard]] Answer<ProjectPlanningSettings> get_project_planning_settings(App& app);
[[nodiscard]] Answer<Events> set_project_planning_settings(App& app,
                                                           ProjectPlanningSettings settings);

}  // namespace kelvo::desktop
