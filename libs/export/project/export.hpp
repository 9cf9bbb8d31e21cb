// The exports of a whole production taken from a snapshot: the production
// workbook and the CSV text of one of its sheets. Pure functions over the
// snapshot; safe from any thread while it is unchanged.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "export/project/rows.hpp"
#include "export/xlsx/csv.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::exports::project {

// The production workbook's bytes. The budget must evaluate: its error
// otherwise, before any row is built; ShootDayNotFound for a crew day id
// that names no day; the first writer error.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, ProjectExportError> export_workbook(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> crew_day_id);

// The CSV text of `sheet`. ShootDayNotFound for a crew day id that names no
// day, whatever the sheet.
[[nodiscard]] std::expected<std::string, ProjectExportError> export_csv(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> crew_day_id,
    xlsx::Worksheet sheet);

}  // namespace kelvo::exports::project
