/*
 * Reads and edits two separate company headers: the open project's, reached through the locked
 * session, and the default, kept in a private bundle of the preferences. Both setters build their
 * change with company_header_command, so a header passes the same checks wherever it is stored.
 * Reading the default goes through existing_bundle and accepts that there is none, while changing,
 * importing and undoing open the bundle with open_private_bundle. Store errors are turned into
 * text before they are returned.
 */
#include "desktop/preference_commands/company_header.hpp"

#include "desktop/app/app.hpp"
#include "desktop/commands/edit_road.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/preferences/company/header.hpp"

namespace kelvo::desktop {

namespace company = preferences::company;

Answer<std::optional<CompanyHeader>> get_company_header(App& app) {
  auto session = app.lock_session();
  auto snapshot = session->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return company_header(snapshot->project);
}

Answer<Events> set_company_header(App& app, std::optional<CompanyHeader> header) {
  return run_derived_edit(app, [&](const ProjectSnapshot& snapshot) {
    return company::company_header_command(snapshot, header);
  });
}

Answer<std::optional<CompanyHeader>> get_default_company_header(App& app) {
  auto bundle = company::existing_bundle(app.services().preferences);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  // No bundle means that no default was ever written, which is answered as an absent header and
  // not as an error.
  if (!*bundle) return std::nullopt;
  auto snapshot = (*bundle)->project_snapshot();
  if (!snapshot) return std::unexpected(store::to_string(snapshot.error()));
  return company_header(snapshot->project);
}

Answer<Null> set_default_company_header(App& app, std::optional<CompanyHeader> header) {
  auto bundle = app.services().preferences.open_private_bundle(company::bundle_name);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  auto applied = bundle->executor().apply_from_snapshot(
      store::executor::HistorySource::Ui, [&](const ProjectSnapshot& snapshot) {
        return company::company_header_command(snapshot, header);
      });
  if (!applied) return std::unexpected(store::to_string(applied.error()));
  return Null{};
}

Answer<Null> undo_default_company_header_change(App& app) {
  auto bundle = app.services().preferences.open_private_bundle(company::bundle_name);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  if (auto undone = bundle->executor().undo(); !undone)
    return std::unexpected(store::to_string(undone.error()));
  return Null{};
}

Answer<std::string> import_company_header_logo(App& app, std::string path) {
  // Checked before the bundle is opened, so a relative path leaves no company-settings folder
  // behind.
  auto absolute = absolute_path(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  auto bundle = app.services().preferences.open_private_bundle(company::bundle_name);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  auto imported = bundle->import_image_asset(*absolute, store::executor::HistorySource::Ui);
  if (!imported) return std::unexpected(store::to_string(imported.error()));
  // Only the first part of the import result, the asset id, goes back; a header names its logo by
  // it.
  return std::move(imported->first);
}

}  // namespace kelvo::desktop
