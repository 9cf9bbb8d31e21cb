// Starting the budget from a built-in template, as one undoable "ui" edit.
// The batch is built inside the edit's own transaction from the project as
// it stands there, so a write by another program between two calls is seen
// by the emptiness test and by the deletes alike.
#pragma once

#include "core/budget/budget_template.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

namespace kelvo::desktop {

// Lays `layout` out on a budget that holds nothing at all (no record in any
// collection, no template), with "SHOOT_DAYS" at the number of shoot days.
// Refused with "Invalid command: Start with an empty budget before applying
// a template." otherwise, and as every edit is ("Reopen the project to edit
// it.", a store error's sentence).
[[nodiscard]] Answer<Events> initialize_budget_template(App& app, BudgetTemplate layout);

// Deletes every budget record and lays `layout` out in their place; one undo
// brings the previous budget back whole. Refused only as every edit is.
[[nodiscard]] Answer<Events> replace_budget_template(App& app, BudgetTemplate layout);

}  // namespace kelvo::desktop
