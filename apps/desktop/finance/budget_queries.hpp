// The computed figures of the budget for the interface: the evaluation, the
// summary, and both as they would stand under an alternate stripboard. Each
// holds the session only while the snapshot is taken and computes on its own
// copy afterwards; none changes the project, so read-only projects answer
// too. A budget that does not evaluate answers its error's sentence.
#pragma once

#include "core/budget/evaluate/evaluate.hpp"
#include "core/budget/summary/summary.hpp"
#include "desktop/ipc/command.hpp"

#include <string>
#include <utility>

namespace kelvo::desktop {

[[nodiscard]] Answer<EvaluatedBudget> get_budget_totals(App& app);
[[nodiscard]] Answer<BudgetSummary> get_budget_summary(App& app);

// [evaluation, summary] with the strips of the alternate board `board_id`
// (matched byte for byte) in place of the main board's; everything else,
// the budget and its "SHOOT_DAYS" included, stays the project's. "This
// alternate board no longer exists." when no board has that id.
[[nodiscard]] Answer<std::pair<EvaluatedBudget, BudgetSummary>> preview_board_budget(
    App& app, std::string board_id);

}  // namespace kelvo::desktop
