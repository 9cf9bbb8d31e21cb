// The budget of one production: accounts, lines, variables, fringes,
// purchase orders, payments and groups, each a map from the record's id to
// the record in ascending byte order of the id, and the template it was
// started from. It travels as one JSON document (snapshot, finance store,
// production bible). Nothing is checked across collections here: a line may
// name a missing account and still load; evaluation enforces references.
// Plain values, safe from any thread.
#pragma once

#include "core/budget/budget_template.hpp"
#include "core/budget/chart.hpp"
#include "core/budget/line.hpp"
#include "core/budget/purchasing.hpp"
#include "core/json/record.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// An id-keyed collection of the budget, walked in ascending id order.
template <class T>
using BudgetMap = std::map<std::string, T>;

struct Budget {
  BudgetMap<BudgetAccount> accounts = {};
  BudgetMap<BudgetLine> lines = {};
  BudgetMap<BudgetVariable> variables = {};
  BudgetMap<BudgetFringe> fringes = {};
  BudgetMap<PurchaseOrder> purchase_orders = {};
  BudgetMap<Payment> payments = {};
  BudgetMap<BudgetGroup> groups = {};
  std::optional<BudgetTemplate> template_ = {};  // JSON key "template"
  friend bool operator==(const Budget&, const Budget&) = default;
};

// One (id, record) entry of a budget map, referred to in place; valid while
// the budget is not changed.
template <class T>
using BudgetEntry = std::reference_wrapper<const typename BudgetMap<T>::value_type>;

// Every line in display order: lines whose account is missing first, then by
// their account's code compared byte for byte as stored, then by line id.
[[nodiscard]] std::vector<BudgetEntry<BudgetLine>> ordered_lines(const Budget& budget);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Budget> {
  static constexpr std::string_view name = "Budget";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto fields = std::tuple{
      field("accounts", &Budget::accounts),
      field("lines", &Budget::lines),
      field("variables", &Budget::variables),
      field("fringes", &Budget::fringes),
      field("purchase_orders", &Budget::purchase_orders),
      field("payments", &Budget::payments),
      field("groups", &Budget::groups)
          .with_default()
          .omit_if<&is_empty<BudgetMap<BudgetGroup>>>("BTreeMap::is_empty"),
      field("template", &Budget::template_)
          .with_default()
          .omit_if<&is_none<BudgetTemplate>>("Option::is_none")
          .documented(" The template the budget was started from, when known."),
  };
};
