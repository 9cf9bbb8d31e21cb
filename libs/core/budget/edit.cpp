#include "core/budget/edit.hpp"

#include <utility>

namespace kelvo {
namespace {

BudgetMap<BudgetAccount>& collection(Budget& b, const budget_edit::Account&) { return b.accounts; }
BudgetMap<BudgetLine>& collection(Budget& b, const budget_edit::Line&) { return b.lines; }
BudgetMap<BudgetVariable>& collection(Budget& b, const budget_edit::Variable&) {
  return b.variables;
}
BudgetMap<BudgetFringe>& collection(Budget& b, const budget_edit::Fringe&) { return b.fringes; }
BudgetMap<PurchaseOrder>& collection(Budget& b, const budget_edit::PurchaseOrder&) {
  return b.purchase_orders;
}
BudgetMap<Payment>& collection(Budget& b, const budget_edit::Payment&) { return b.payments; }
BudgetMap<BudgetGroup>& collection(Budget& b, const budget_edit::Group&) { return b.groups; }

// Puts `value` (or nothing) under `id` and gives back what was there.
template <class Record>
std::optional<Record> exchange(BudgetMap<Record>& map, const std::string& id,
                               const std::optional<Record>& value) {
  const auto found = map.find(id);
  std::optional<Record> previous;
  if (found != map.end()) {
    previous = std::move(found->second);
    if (value) {
      found->second = *value;
    } else {
      map.erase(found);
    }
  } else if (value) {
    map.emplace(id, *value);
  }
  return previous;
}

}  // namespace

BudgetEdit apply_edit(Budget& budget, const BudgetEdit& edit) {
  return std::visit(
      [&budget](const auto& e) -> BudgetEdit {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, budget_edit::Template>) {
          return budget_edit::Template{.value = std::exchange(budget.template_, e.value)};
        } else {
          E inverse;
          inverse.id = e.id;
          inverse.value = exchange(collection(budget, e), e.id, e.value);
          return inverse;
        }
      },
      edit);
}

}  // namespace kelvo
