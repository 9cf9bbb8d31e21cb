/*
 * Builds the list of recent projects for display and removes single rows from the stored one. The
 * open project is joined to a copy of the rows, so listing changes nothing in the preferences.
 */
#include "desktop/preference_commands/recent_projects.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/preferences/preferences.hpp"
#include "desktop/session/session.hpp"

namespace kelvo::desktop {

using preferences::RecentProject;

namespace {

std::expected<std::vector<RecentProject>, std::string> recent_with_active(
    std::vector<RecentProject> rows, Session& session) {
  // A session path means that the project is on disk, and the rows go out as stored.
  if (!session.path().empty()) return rows;
  // Declared outside the block so that the summary outlives the bundle handle, which is released
  // before the rows are changed.
  std::expected<store::summary::BundleSummary, std::string> summary;
  {
    auto bundle = session.bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    auto read = (*bundle)->summary();
    if (!read) return std::unexpected(store::to_string(read.error()));
    summary = std::move(*read);
  }
  // Leaves the open project as the only row without a path: 24 rows with one such row become 23,
  // then 24 again.
  std::erase_if(rows, [](const RecentProject& row) { return row.bundle_path.empty(); });
  rows.insert(rows.begin(), preferences::recent_row({}, *summary));
  return rows;
}

}  // namespace

Answer<std::vector<RecentProject>> get_recent_projects(App& app) {
  auto rows = app.services().preferences.read(
      [](const preferences::Settings& settings) { return settings.recent; });
  if (!rows) return std::unexpected(std::move(rows.error()));
  auto session = app.lock_session();
  return recent_with_active(std::move(*rows), *session);
}

Answer<Null> remove_recent_project(App& app, std::string path) {
  auto absolute = absolute_path(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  if (auto removed = app.services().preferences.remove_project(*absolute); !removed) {
    return std::unexpected(std::move(removed.error()));
  }
  return Null{};
}

}  // namespace kelvo::desktop
