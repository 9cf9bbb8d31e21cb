// Every export of the open production that is not a PDF: workbooks, CSV
// sheets, HTML call sheets, the screenplay, the rental request, the
// scheduling exchange, the editorial files and the set pack. The target is
// checked and the snapshot taken under the session lock; the render and the
// write run after it is released, and only the set pack touches the bundle,
// locking it once per image it reads.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/output/request.hpp"
#include "store/bundle/shared_bundle.hpp"

#include <expected>
#include <string>

namespace kelvo::desktop {

// Writes the export `format` names to the new file `path` (absolute, not yet
// there); a failed render writes nothing. The writers' sentences pass as
// they are; the two HTML call sheets refuse a day whose call sheet lacks a
// complete nearest hospital before they are written.
[[nodiscard]] Answer<Null> export_document(App& app, output::ExportFormat format, std::string path);

namespace output {

// The file's bytes for `format` over `snapshot`; the set pack reads its
// lookbook images through `bundle`. Writes nothing; the first failure as
// its sentence.
[[nodiscard]] std::expected<std::string, std::string> export_with_assets(
    const ProjectSnapshot& snapshot, const ExportFormat& format,
    store::bundle::SharedBundle& bundle);

}  // namespace output
}  // namespace kelvo::desktop
