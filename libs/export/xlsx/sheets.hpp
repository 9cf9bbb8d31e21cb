// The "Shot list", "Crew" and "Breakdown" sheets of the production
// workbook: a header row, one row per project row and a total row of live
// COUNTA, MIN and SUM formulas. Each writer adds its sheet and stops at
// the first writer error.
#pragma once

#include "export/xlsx/rows.hpp"
#include "export/xlsx/workbook.hpp"

#include <span>

namespace kelvo::exports::xlsx {

[[nodiscard]] Status write_shot_list(Workbook& workbook, std::span<const ShotRow> rows);
[[nodiscard]] Status write_crew(Workbook& workbook, std::span<const CrewRow> rows,
                                const ShootDay* crew_day);
[[nodiscard]] Status write_breakdown(Workbook& workbook, std::span<const BreakdownRow> rows);

}  // namespace kelvo::exports::xlsx
