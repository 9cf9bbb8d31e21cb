/*
 * Works out a budget's contingency in whole cents and writes it as live formulas whose cached
 * results are those same cents. The values come first and decide the label of the row above; the
 * rows are written only when a contingency exists, directly under that row.
 */
#include "export/xlsx/contingency.hpp"

#include "core/budget/summary/summary.hpp"
#include "export/xlsx/budget.hpp"
#include "export/xlsx/cells.hpp"
#include "export/xlsx/finance.hpp"

#include <fmt/format.h>

namespace kelvo::exports::xlsx::budget {

Result<std::optional<Contingency>> contingency_of(const Budget& budget,
                                                  const EvaluatedBudget& evaluated) {
  const auto* variable = contingency_variable(budget);
  if (variable == nullptr || variable->second.hundredths == 0) return std::nullopt;
  const std::uint32_t rate = variable->second.hundredths;
  // The summary's bound is the sheet's precision bound, so its one failure
  // is the precision error here.
  const auto amount = contingency_on(evaluated.totals.estimated_cents, rate);
  if (!amount) return std::unexpected(precision_error());
  // The variable's own key finds its row, so the formula follows the variable wherever it stands
  // on its sheet.
  return Contingency{.variable_row = finance::rows(budget.variables).at(variable->first),
                     .basis_points = rate,
                     .cents = amount->cents,
                     .total_cents = amount->total_cents};
}

std::string_view subtotal_label(const std::optional<Contingency>& contingency) {
  return contingency ? "Subtotal" : "Total";
}

Status write_contingency(Sheet& sheet, std::uint32_t subtotal_row, const Contingency& contingency,
                         const MoneyFormats& formats) {
  // Sheet calls take rows from zero, formulas from one. With subtotal_row 10 the formulas name C11
  // and B12, the contingency goes to index 11 and the total to index 12.
  const std::uint32_t subtotal = subtotal_row + 1;
  const std::uint32_t rate_row = subtotal + 1;
  if (auto done = sheet.string(rate_row - 1, 0, "Contingency", formats.text); !done) return done;
  // The variable's cell holds hundredths divided by 100: 750 is shown as 7.5, and
  // ROUND(7.5*100,0)/10000 gives 0.075, equal to the cached 750 / 10000.
  const Formula rate =
      formula(fmt::format("ROUND('Budget Variables'!B{}*100,0)/10000", contingency.variable_row),
              contingency.basis_points / 10'000.0);
  if (auto done = sheet.formula(rate_row - 1, 1, rate, formats.percent); !done) return done;
  // Both factors are rounded back to whole numbers, cents and basis points, so binary fractions in
  // the cells do not reach the product.
  const Formula amount = formula(scaled_product(fmt::format("ROUND(C{}*100,0)", subtotal), 10'000,
                                                fmt::format("ROUND(B{}*10000,0)", rate_row)),
                                 currency(contingency.cents));
  if (auto done = sheet.formula(rate_row - 1, 2, amount, formats.money); !done) return done;
  return write_total(sheet, rate_row, 2,
                     formula(fmt::format("ROUND(C{}+C{},2)", subtotal, rate_row),
                             currency(contingency.total_cents)),
                     formats.total_money);
}

}  // namespace kelvo::exports::xlsx::budget
