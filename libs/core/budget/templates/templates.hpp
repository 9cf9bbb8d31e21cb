// The built-in budget layouts as the edits that lay one into a budget: the
// template edit, then its groups, its accounts (filed into its own groups),
// its variables and its eight payroll fringes at 0 basis points, in that
// order. Replacing a layout first removes every record the budget holds.
// The command set wraps each sequence in one batch of budget edits, so a
// layout is applied and undone as one change.
// Constant tables and pure functions, safe from any thread.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/budget_template.hpp"
#include "core/budget/edit.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kelvo {

// One account of a layout: its code (also its id) and name.
struct TemplateAccountRow {
  std::string_view code;
  std::string_view name;
};

// One variable of a layout; `hundredths` is ignored for "SHOOT_DAYS", which
// follows the shoot-day count.
struct TemplateVariableRow {
  std::string_view name;  // also its id
  std::uint32_t hundredths;
};

struct TemplateFringeRow {
  std::string_view id;
  std::string_view name;
};

[[nodiscard]] std::span<const TemplateAccountRow> template_account_rows(BudgetTemplate layout);
[[nodiscard]] std::span<const TemplateVariableRow> template_variable_rows(BudgetTemplate layout);
[[nodiscard]] std::span<const TemplateFringeRow> template_fringe_rows();

// The edits of `layout` with "SHOOT_DAYS" at `shoot_days` × 100 hundredths
// (saturated at 4,294,967,295): 33, 22, 22 and 26 edits for the four layouts.
[[nodiscard]] std::vector<BudgetEdit> template_edits(BudgetTemplate layout,
                                                     std::uint32_t shoot_days);

// Removes every payment, purchase order, line, account, group, fringe and
// variable of `current` (in that order, each by ascending id), clears the
// template, then lays down `layout` with 0 shoot days; the snapshot read sets
// "SHOOT_DAYS" to the live count.
[[nodiscard]] std::vector<BudgetEdit> replace_template_edits(const Budget& current,
                                                             BudgetTemplate layout);

}  // namespace kelvo
