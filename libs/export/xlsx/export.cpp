/*
 * Creates a workbook, sets its title, runs the sheet writers one after another and returns the
 * saved bytes. The steps share the one workbook through references, and each reports a status that
 * decides whether the next one runs.
 */
#include "export/xlsx/export.hpp"

#include "export/xlsx/budget.hpp"
#include "export/xlsx/schedule.hpp"
#include "export/xlsx/sheets.hpp"
#include "export/xlsx/workbook.hpp"

#include <functional>
#include <string>

namespace kelvo::exports::xlsx {

Result<std::vector<std::uint8_t>> export_with_budget(const ProjectRows& rows, const Budget& budget,
                                                     const EvaluatedBudget& evaluated) {
  auto workbook = Workbook::create();
  if (!workbook) return std::unexpected(workbook.error());
  if (auto done = workbook->properties({.title = std::string(rows.title)}); !done) {
    return std::unexpected(done.error());
  }
  Workbook& book = *workbook;
  // The list order is the order in which sheets are written. The lambdas capture by reference, so
  // they must run before this function returns.
  const std::function<Status()> steps[] = {
      [&] { return schedule::write_strips(book, rows.schedule); },
      [&] { return write_shot_list(book, rows.shots); },
      [&] { return schedule::write_dood(book, rows.schedule, rows.dood); },
      [&] { return write_crew(book, rows.crew, rows.crew_day); },
      [&] { return write_breakdown(book, rows.breakdown); },
      [&] { return budget::write_budget(book, rows.budget_lines, &budget, evaluated); },
  };
  for (const auto& step : steps) {
    // Leaves at the first failure, before save is reached.
    if (auto done = step(); !done) return std::unexpected(done.error());
  }
  return workbook->save();
}

}  // namespace kelvo::exports::xlsx
