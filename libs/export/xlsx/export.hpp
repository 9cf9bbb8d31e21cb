// The production workbook built from the project rows: its sheets in their
// fixed order and the file's bytes, or the first writer error and no bytes.
#pragma once

#include "export/xlsx/rows.hpp"
#include "export/xlsx/workbook_error.hpp"

#include <cstdint>
#include <vector>

namespace kelvo::exports::xlsx {

// "Stripboard", "Shot list", "DOOD", "Crew", "Breakdown", with the rows'
// title as the document title.
[[nodiscard]] Result<std::vector<std::uint8_t>> export_project_sheets(const ProjectRows& rows);

}  // namespace kelvo::exports::xlsx
