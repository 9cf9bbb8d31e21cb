// What every export and preview takes from the open project before it
// renders: a private snapshot and a second reference to the shared bundle,
// from which images are read while the render runs. Both are taken under
// the session lock, which is released before anything renders.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"
#include "store/bundle/shared_bundle.hpp"

#include <filesystem>
#include <memory>
#include <string_view>

namespace kelvo::desktop {

class Session;

namespace output {

struct RenderSource {
  ProjectSnapshot snapshot = {};
  std::shared_ptr<store::bundle::SharedBundle> bundle = {};
};

// Taken with the session held by the caller; the snapshot's failure as its
// text.
[[nodiscard]] Answer<RenderSource> render_source(Session& session);

struct ExportJob {
  std::filesystem::path target = {};
  RenderSource source = {};
};

// Under the session lock, in this order: the path must be absolute, the
// target must not exist, then the source is taken. The lock is released
// when this returns; the first failure as its text.
[[nodiscard]] Answer<ExportJob> export_job(App& app, std::string_view path);

}  // namespace output
}  // namespace kelvo::desktop
