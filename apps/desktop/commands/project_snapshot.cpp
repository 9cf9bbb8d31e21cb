/*
 * Reads the open project and refuses a snapshot that fails the range check.
 */
#include "desktop/commands/project_snapshot.hpp"

#include "desktop/app/app.hpp"
#include "desktop/wire/wire.hpp"

namespace kelvo::desktop {

Answer<ProjectSnapshot> get_project_snapshot(App& app) {
  // The temporary lock ends with this statement, so the check runs without it.
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return snapshot;
  if (auto refused = wire::check_snapshot(*snapshot)) return std::unexpected(std::move(*refused));
  return snapshot;
}

}  // namespace kelvo::desktop
