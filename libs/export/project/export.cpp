/*
 * Evaluates the budget and writes the workbook with it, or writes one sheet as CSV without
 * evaluating anything; both hand with_workbook a lambda that receives the finished rows and calls
 * the writer.
 */
#include "export/project/export.hpp"

#include "core/reports/budget_input.hpp"
#include "export/xlsx/export.hpp"

namespace kelvo::exports::project {

std::expected<std::vector<std::uint8_t>, ProjectExportError> export_workbook(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> crew_day_id) {
  const reports::BudgetProductionInput production(snapshot, snapshot.budget);
  const auto evaluated = evaluate(snapshot.budget, production.input());
  if (!evaluated) return std::unexpected(evaluated.error());
  return with_workbook<std::vector<std::uint8_t>>(
      snapshot, crew_day_id, &*evaluated, [&](const xlsx::ProjectRows& rows) {
        return xlsx::export_with_budget(rows, snapshot.budget, *evaluated);
      });
}

std::expected<std::string, ProjectExportError> export_csv(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> crew_day_id,
    xlsx::Worksheet sheet) {
  // The sheet is passed twice: the lambda tells the writer what to write, the last argument limits
  // which rows are built.
  return with_workbook<std::string>(
      snapshot, crew_day_id, nullptr,
      [sheet](const xlsx::ProjectRows& rows) { return xlsx::csv::export_csv(rows, sheet); }, sheet);
}

}  // namespace kelvo::exports::project
