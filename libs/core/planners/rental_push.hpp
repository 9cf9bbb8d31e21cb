// The push-to-budget planner of the rental report: selected gear rows become
// budget line edits for one account. Its refusals are the rental report's.
// A pure function of the snapshot, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/reports/rental.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <span>
#include <string>
#include <string_view>

namespace kelvo::rental_push {

// A Batch of one EditBudget line per selected row, in selection order, for
// the existing account `account_id`; each gear item goes once per account.
// An empty selection gives an empty Batch (which command checks refuse).
[[nodiscard]] reports::rental::Result<Command> push_to_budget(const ProjectSnapshot& snapshot,
                                                              std::span<const std::string> gear_ids,
                                                              std::string_view account_id);

}  // namespace kelvo::rental_push
