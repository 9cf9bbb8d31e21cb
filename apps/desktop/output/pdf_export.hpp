// PDF documents of the open production, written to a new file or handed to
// the interface's viewer. The snapshot (and a second reference to the shared
// bundle, for the images a document prints) is taken under the session lock;
// rendering and writing run after it is released, on the command's own task,
// and each image read locks the bundle for that read only.
#pragma once

#include "core/reports/schedule_filter.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/output/request.hpp"
#include "desktop/preferences/company/header.hpp"
#include "pdf/engine/typesetter.hpp"
#include "pdf/project/project.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop {

// Writes the document `report` names to the new file `path` (absolute, not
// yet there). A call sheet whose locations lack their nearest hospital is
// refused before anything is rendered. Documents print the project's
// company header, else the default one.
[[nodiscard]] Answer<Null> export_pdf(App& app, output::PdfReport report, std::string path);

// The bytes of the document `report` names, for the viewer. No hospital
// check and no file: only exports are refused for a missing hospital.
[[nodiscard]] Answer<BinaryResponse> render_pdf_preview(App& app, output::PdfReport report);

namespace output {

// The PDF of `report` over `snapshot`, its images read through `assets`,
// under the company header when one is given; a document failure as its
// text.
[[nodiscard]] std::expected<pdf::Bytes, std::string> pdf(
    const ProjectSnapshot& snapshot, const PdfReport& report, const pdf::AssetReader& assets,
    const std::optional<preferences::company::PrintHeader>& header = std::nullopt);

// The document set that every document of one export prints from: the
// builder over `snapshot` with the company header that applies (the
// project's, else the default one of `preferences`), its logo read through
// `assets`. The header's or logo's failure as its text. The project borrows
// `snapshot`.
[[nodiscard]] std::expected<pdf::Project, std::string> project_pdf(
    const ProjectSnapshot& snapshot, const preferences::Preferences& preferences,
    const pdf::AssetReader& assets);

// Refuses when a shoot day (the one given, else every day) lacks a complete
// nearest hospital, naming the days in schedule order.
[[nodiscard]] std::expected<void, std::string> require_call_sheet_hospitals(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> shoot_day_id);

// The same for one day's call sheet under `filter`, then each of the day's
// locations by name.
[[nodiscard]] std::expected<void, std::string> require_unit_call_sheet_hospitals(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
    const scheduling::ScheduleFilter& filter);

}  // namespace output
}  // namespace kelvo::desktop
