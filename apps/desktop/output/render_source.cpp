/*
 * Gathers what a render needs while the session is locked. export_job keeps one lock across its
 * path checks and its call to render_source, which takes no lock itself and relies on the
 * caller's.
 */
#include "desktop/output/render_source.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/output/export_file.hpp"
#include "desktop/session/session.hpp"

namespace kelvo::desktop::output {

Answer<RenderSource> render_source(Session& session) {
  auto snapshot = session.snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return RenderSource{.snapshot = std::move(*snapshot), .bundle = session.shared_bundle()};
}

Answer<ExportJob> export_job(App& app, std::string_view path) {
  auto session = app.lock_session();
  auto absolute = absolute_path(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  // Done before the snapshot, so a target that already exists is refused without copying the
  // project.
  if (auto fresh = ensure_new_target(*absolute); !fresh)
    return std::unexpected(std::move(fresh.error()));
  auto source = render_source(*session);
  if (!source) return std::unexpected(std::move(source.error()));
  return ExportJob{.target = std::move(*absolute), .source = std::move(*source)};
}

}  // namespace kelvo::desktop::output
