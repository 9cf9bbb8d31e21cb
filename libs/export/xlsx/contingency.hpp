// The contingency that closes the top sheet's account table when the
// budget's rate is not zero, so the workbook ends on the same bottom line
// as the printed budget: the table's total becomes the subtotal, and the
// contingency at its rate and the total with it follow. The rate refers to
// the CONTINGENCY variable's row on "Budget Variables", so a rate changed
// there recomputes both. Pure functions over the caller's values.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "export/xlsx/format.hpp"
#include "export/xlsx/workbook.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvo::exports::xlsx::budget {

struct Contingency {
  std::uint32_t variable_row = 0;  // the rate's row on "Budget Variables"
  std::uint32_t basis_points = 0;
  std::int64_t cents = 0;        // on the evaluated estimate, as the summary rounds it
  std::int64_t total_cents = 0;  // the estimate and the contingency
};

// The contingency on the budget's evaluated estimate; none without a
// CONTINGENCY variable or at a rate of zero. An amount past the precision
// bound: the precision error.
[[nodiscard]] Result<std::optional<Contingency>> contingency_of(const Budget& budget,
                                                                const EvaluatedBudget& evaluated);

// What the sum of the accounts is called: "Subtotal" when a contingency
// follows, "Total" otherwise.
[[nodiscard]] std::string_view subtotal_label(const std::optional<Contingency>& contingency);

// Below the subtotal at row index `subtotal_row`, whose amount is in
// column C: "Contingency" with its rate in B and its amount in C, then
// "Total" with the sum of both in C.
[[nodiscard]] Status write_contingency(Sheet& sheet, std::uint32_t subtotal_row,
                                       const Contingency& contingency, const MoneyFormats& formats);

}  // namespace kelvo::exports::xlsx::budget
