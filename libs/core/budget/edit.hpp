// Budget edits: the one unit in which commands change a budget. An edit
// stores a whole record under an id in one collection (replacing whatever
// was there), removes the record under an id, or sets or clears the
// template. `apply_edit` performs it in memory and returns the edit that undoes
// it. Nothing is checked: ids, texts and amounts are the command checks'
// business, the consistency of the result is evaluation's.
// Plain values; `apply_edit` needs the budget to itself for the call.
#pragma once

#include "core/budget/budget.hpp"
#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"

#include <concepts>
#include <optional>
#include <string>
#include <variant>

namespace kelvo {

namespace budget_edit {

// Stores `value` under `id`, or removes the record under `id` when none.
template <class Record>
struct Keyed {
  using record_type = Record;
  std::string id = {};
  std::optional<Record> value = {};
  friend bool operator==(const Keyed&, const Keyed&) = default;
};

template <class E>
concept KeyedEdit = requires {
  typename E::record_type;
}
&&std::derived_from<E, Keyed<typename E::record_type>>;

struct Account : Keyed<BudgetAccount> {};
struct Line : Keyed<BudgetLine> {};
struct Variable : Keyed<BudgetVariable> {};
struct Fringe : Keyed<BudgetFringe> {};
struct PurchaseOrder : Keyed<kelvo::PurchaseOrder> {};
struct Payment : Keyed<kelvo::Payment> {};
struct Group : Keyed<BudgetGroup> {};

// Sets the template, or clears it when none.
struct Template {
  std::optional<BudgetTemplate> value = {};
  friend bool operator==(const Template&, const Template&) = default;
};

}  // namespace budget_edit

using BudgetEdit = std::variant<budget_edit::Account, budget_edit::Line, budget_edit::Variable,
                                budget_edit::Fringe, budget_edit::PurchaseOrder,
                                budget_edit::Payment, budget_edit::Group, budget_edit::Template>;

// Performs `edit` on `budget` and returns its exact inverse: the same variant
// and id with the value that was there before (none when there was none), or
// the previous template. Never fails; never looks at another collection, so
// removing an account leaves its lines in place.
// (A free function named apply would meet std::apply through ADL on the
// variant, hence the longer name.)
[[nodiscard]] BudgetEdit apply_edit(Budget& budget, const BudgetEdit& edit);

}  // namespace kelvo

namespace kelvo::json {

template <kelvo::budget_edit::KeyedEdit E>
struct Describe<E> {
  static constexpr auto fields = std::tuple{
      field("id", &E::id),
      field("value", &E::value),
  };
};

template <>
struct Describe<kelvo::budget_edit::Template> {
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("value", &kelvo::budget_edit::Template::value)};
};

template <>
struct Describe<kelvo::BudgetEdit> {
  static constexpr std::string_view name = "BudgetEdit";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto variants = std::tuple{
      struct_variant<kelvo::budget_edit::Account>("Account"),
      struct_variant<kelvo::budget_edit::Line>("Line"),
      struct_variant<kelvo::budget_edit::Variable>("Variable"),
      struct_variant<kelvo::budget_edit::Fringe>("Fringe"),
      struct_variant<kelvo::budget_edit::PurchaseOrder>("PurchaseOrder"),
      struct_variant<kelvo::budget_edit::Payment>("Payment"),
      struct_variant<kelvo::budget_edit::Group>("Group"),
      struct_variant<kelvo::budget_edit::Template>("Template"),
  };
};

}  // namespace kelvo::json
