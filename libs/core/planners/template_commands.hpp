// The budget templates as the one undoable command batch the interface
// applies: each budget edit wrapped in EditBudget, in order.
// Pure functions, safe from any thread.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/budget_template.hpp"
#include "core/budget/edit.hpp"
#include "core/commands/command.hpp"

#include <cstdint>
#include <vector>

namespace kelvo {

// A Batch of one EditBudget per edit, in the order given.
[[nodiscard]] Command batch(std::vector<BudgetEdit> edits);

// Lays out `layout` on an empty budget for `shoot_days` days.
[[nodiscard]] Command template_commands(BudgetTemplate layout, std::uint32_t shoot_days);

// Empties `current` and lays out `layout` in its place.
[[nodiscard]] Command replace_template_commands(const Budget& current, BudgetTemplate layout);

}  // namespace kelvo
