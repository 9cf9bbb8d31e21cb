/*
 * Reads and writes three groups of settings kept in the project header. Each getter passes a core
 * reading function to read_header, and each setter hands update_project a lambda that changes the
 * details. That lambda returns nothing when the change is accepted, or the sentence to refuse it
 * with.
 */
#include "desktop/production/project_settings.hpp"

#include "desktop/app/app.hpp"
#include "desktop/production/update_project.hpp"

namespace kelvo::desktop {
namespace {

// The record `read` takes from the project header, read under the session
// lock and derived after it is released.
template <auto Read>
auto read_header(App& app) -> Answer<decltype(Read(std::declval<const ProjectInfo&>()))> {
  auto info = app.lock_session()->project_info();
  if (!info) return std::unexpected(std::move(info.error()));
  return Read(*info);
}

// A core setter's refusal as the change's sentence.
template <class E>
std::optional<std::string_view> refusal(const std::expected<void, E>& set) {
  if (set) return std::nullopt;
  return to_string(set.error());
}

}  // namespace

Answer<OfficeContact> get_office_contact(App& app) {
  // The cast names one signature of office_contact, since an overloaded name alone cannot be
  // deduced for an auto template parameter.
  return read_header<static_cast<OfficeContact (*)(const ProjectInfo&)>(&office_contact)>(app);
}

Answer<Events> set_office_contact(App& app, OfficeContact contact) {
  return update_project(
      app, [&](const ProjectSnapshot&, ProjectDetails& details) -> std::optional<std::string_view> {
        // This setter reports plain success or failure, so failure maps to one fixed sentence; the
        // other two setters return an error that refusal turns into text.
        if (!kelvo::set_office_contact(details, contact)) return settings_not_object();
        return std::nullopt;
      });
}

Answer<ProjectDefaults> get_project_defaults(App& app) {
  return read_header<static_cast<ProjectDefaults (*)(const ProjectInfo&)>(&project_defaults)>(app);
}

Answer<Events> set_project_defaults(App& app, ProjectDefaults defaults) {
  return update_project(app, [&](const ProjectSnapshot&, ProjectDetails& details) {
    return refusal(set_defaults(details, defaults));
  });
}

Answer<ProjectPlanningSettings> get_project_planning_settings(App& app) {
  return read_header<&planning_settings>(app);
}

Answer<Events> set_project_planning_settings(App& app, ProjectPlanningSettings settings) {
  return update_project(app, [&](const ProjectSnapshot&, ProjectDetails& details) {
    return refusal(kelvo::set_planning_settings(details, settings));
  });
}

}  // namespace kelvo::desktop
