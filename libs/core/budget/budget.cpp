#include "core/budget/budget.hpp"

#include <algorithm>

namespace kelvo {

std::vector<BudgetEntry<BudgetLine>> ordered_lines(const Budget& budget) {
  struct Keyed {
    const std::string* code;  // none: the line's account is missing
    BudgetEntry<BudgetLine> entry;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(budget.lines.size());
  for (const auto& entry : budget.lines) {
    const auto account = budget.accounts.find(entry.second.account_id);
    keyed.push_back({account == budget.accounts.end() ? nullptr : &account->second.code, entry});
  }
  // Stable on the id order of the map, so equal codes keep line-id order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.code == nullptr || b.code == nullptr) return a.code == nullptr && b.code != nullptr;
    return *a.code < *b.code;
  });
  std::vector<BudgetEntry<BudgetLine>> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(k.entry);
  return out;
}

}  // namespace kelvo
