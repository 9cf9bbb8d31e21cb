// The production workbook built from the project rows and the budget: its
// sheets in their fixed order and the file's bytes, or the first writer error and no bytes.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "export/xlsx/rows.hpp"
#include "export/xlsx/workbook_error.hpp"

#include <cstdint>
#include <vector>

namespace kelvo::exports::xlsx {

// "Stripboard", "Shot list", "DOOD", "Crew", "Breakdown", then the budget
// sheets of `budget` and its evaluation, with the rows' title as the
// document title.
[[nodiscard]] Result<std::vector<std::uint8_t>> export_with_budget(
    const ProjectRows& rows, const Budget& budget, const EvaluatedBudget& evaluated);

}  // namespace kelvo::exports::xlsx
