// The display structure of a budget and its tie to the schedule: filing
// accounts into groups, groups in display order, and the "shoot_days"
// variables that follow the number of shoot days. The snapshot read runs
// `assign_groups` and `follow_schedule` on its own copy of the budget; the
// stored budget never sees what they add.
// None of these fails. The two changing operations need the budget to
// themselves for the call; `ordered_groups` only reads it.
#pragma once

#include "core/budget/budget.hpp"

#include <cstdint>
#include <vector>

namespace kelvo {

// Gives every account without a group one. A budget with no accounts is left
// alone. The working template is the budget's own, else the first of
// IndieNarrative, AicpCommercial and MusicVideoOrShort that recognises every
// account code. A budget with no groups first gets that template's groups
// (or the one default group); an account goes to the group its code names
// when that group exists, else to the last group in display order. Accounts
// that already name a group keep it, even a missing one; `template_` stays.
void assign_groups(Budget& budget);

// True when `group_id` names a group of the budget as every snapshot shows
// it: one of its stored groups or, while it stores none, one of the groups
// `assign_groups` creates on reading. Accounts sent back with a group the
// read created are therefore as sound as the snapshot they came from.
[[nodiscard]] bool group_exists_when_read(const Budget& budget, const std::string& group_id);

// All groups by position, then id (byte order).
[[nodiscard]] std::vector<BudgetEntry<BudgetGroup>> ordered_groups(const Budget& budget);

// Sets every variable whose name, trimmed, is "shoot_days" in any ASCII case
// to `shoot_days` × 100 hundredths, or 4,294,967,295 when that does not fit.
void follow_schedule(Budget& budget, std::uint64_t shoot_days);

// `days` × 100 hundredths, saturated at the largest 32-bit value.
[[nodiscard]] std::uint32_t days_in_hundredths(std::uint64_t days);

}  // namespace kelvo
