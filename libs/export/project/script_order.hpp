// The scenes of a production in script order, omitted ones included: by
// sort key, then scene id in byte order. Everything returned points into
// the snapshot. Pure; safe from any thread while the snapshot is unchanged.
#pragma once

#include "core/snapshot/project_snapshot.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::exports::project {

using OrderedScenes = std::vector<std::pair<std::string_view, const Scene*>>;

[[nodiscard]] OrderedScenes ordered_scenes(const ProjectSnapshot& snapshot);

}  // namespace kelvo::exports::project
