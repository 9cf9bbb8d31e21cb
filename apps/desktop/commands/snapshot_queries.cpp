#include "desktop/commands/snapshot_queries.hpp"

#include "core/commands/validation/range_check.hpp"
#include "desktop/app/app.hpp"

namespace kelvo::desktop {

Answer<ProjectSnapshot> get_project_snapshot(App& app) {
  // The session is released at the end of this statement: the check needs no lock.
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return snapshot;
  if (auto refused = wire::check_snapshot(*snapshot)) return std::unexpected(std::move(*refused));
  return snapshot;
}

Answer<AvScript> get_av_script(App& app) {
  AvScript script;
  {
    auto session = app.lock_session();
    auto snapshot = session->snapshot();
    if (!snapshot) return std::unexpected(std::move(snapshot.error()));
    script = av_script(snapshot->scenes, snapshot->av_rows);
  }
  if (auto refused = wire::check_av_script(script)) return std::unexpected(std::move(*refused));
  return script;
}

}  // namespace kelvo::desktop
