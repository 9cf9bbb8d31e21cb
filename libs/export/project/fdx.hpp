// The production's screenplay as one Final Draft document: every scene in
// script order, omitted ones included, with the breakdown tags whose scene
// and element exist. A scene the latest revision dropped is written as
// omitted even when its screenplay is not marked so. Pure; safe from any
// thread while the snapshot is unchanged.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "export/project/rows.hpp"

#include <expected>
#include <string>

namespace kelvo::exports::project {

// The FDX text, or the writer's FdxError.
[[nodiscard]] std::expected<std::string, ProjectExportError> export_fdx(
    const ProjectSnapshot& snapshot);

}  // namespace kelvo::exports::project
