// The budget sheets of the production workbook: "Budget" (the top sheet),
// "Account Detail" and "Fringes", every amount a live formula over whole
// cents with its result stored beside it. With accounts the finance sheets
// follow (finance.hpp), quantities, rates and fringe rates refer to them
// and the top sheet ends on the contingency when the budget has one
// (contingency.hpp); without, they are plain numbers. Every amount and
// product is checked against the spreadsheet's exact integer range before
// any sheet is added. Pure functions over the caller's values.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "export/xlsx/rows.hpp"
#include "export/xlsx/workbook.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::exports::xlsx::budget {

// The largest amount or product a sheet may form: every integer up to it
// is exact in double precision.
inline constexpr std::int64_t precision_bound = 999'999'999'999'999;

// "Budget value exceeds Excel's integer precision".
[[nodiscard]] WorkbookError precision_error();

struct Amounts {
  std::int64_t base_cents = 0;
  std::int64_t fringe_cents = 0;
};

// The line's base (rate times quantity) and fringe in cents, each rounded
// half away from zero, or the precision error.
[[nodiscard]] Result<Amounts> amounts(const BudgetLine& line);

// value × factor ÷ divisor rounded half away from zero, then ÷ 100, without
// forming the product in floating point.
[[nodiscard]] std::string scaled_product(std::string_view value, std::uint32_t divisor,
                                         std::string_view factor);

// Appends the budget sheets after the sheets already in `workbook`. Without
// a budget, or with one without accounts, only the three budget sheets are
// written.
[[nodiscard]] Status write_budget(Workbook& workbook, std::span<const BudgetLine> lines,
                                  const Budget* budget, const EvaluatedBudget& evaluated);

}  // namespace kelvo::exports::xlsx::budget
