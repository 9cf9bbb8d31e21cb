// The sample budget: the narrative template, the fixed groups, fringes,
// variables and accounts, a schedule-linked line per principal performer and
// per paid crew member, the fixed table lines, and four purchase orders each
// with its deposit. Each edit is its own EditBudget member of the batch; the
// budget is checked when the batch is applied. Pure, safe from any thread.
#pragma once

#include "core/commands/command.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// What the budget reads of a cast member.
struct CastLineSource {
  std::string element_id = {};
  std::uint32_t number = 0;  // 1 to 36; only 1 to 12 get a line of their own
  std::string actor = {};
  std::string character = {};
};

// What the budget reads of a crew member.
struct CrewLineSource {
  std::string person_id = {};
  std::string name = {};
  std::string department = {};
  std::string role = {};
  std::int64_t day_rate = 0;  // whole dollars; 0: covered by a flat table line
};

// The account a crew department books to; "2900" for any department not
// listed.
[[nodiscard]] std::string_view account_for_department(std::string_view department);

// Appends the budget's EditBudget members in their fixed order.
void append_budget(std::vector<Command>& commands, std::span<const CastLineSource> cast,
                   std::span<const CrewLineSource> crew);

}  // namespace kelvo::store::sample
