#include "export/project/export.hpp"

namespace kelvo::exports::project {

std::expected<std::string, ProjectExportError> export_csv(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> crew_day_id,
    xlsx::Worksheet sheet) {
  return with_workbook<std::string>(
      snapshot, crew_day_id, nullptr,
      [sheet](const xlsx::ProjectRows& rows) { return xlsx::csv::export_csv(rows, sheet); });
}

}  // namespace kelvo::exports::project
