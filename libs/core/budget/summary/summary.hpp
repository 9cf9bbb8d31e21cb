// The budget screen's figures, built on an evaluation of the same budget:
// group subtotals in group order, each account's fringes on the base of the
// lines that carry them, open purchase-order commitments, what remains of
// the estimate once actuals and open commitments are taken off (per line,
// account, group and budget), the contingency and the grand total. Every sum
// is formed in 128 bits and bounded by the largest amount before it is kept.
// Pure functions, safe from any thread.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "core/json/record.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct ActualsTotals {
  std::int64_t open_commitment_cents = 0;  // 0 ..= the largest amount
  std::int64_t remaining_cents = 0;        // estimated - actual - open commitment
  bool over = false;                       // remaining below zero
  friend bool operator==(const ActualsTotals&, const ActualsTotals&) = default;
};

struct FringeAmount {
  std::string fringe_id = {};
  std::string name = {};
  std::uint32_t basis_points = 0;
  std::int64_t base_cents = 0;    // of the account's lines that carry it
  std::int64_t amount_cents = 0;  // base × rate, rounded half up once
  friend bool operator==(const FringeAmount&, const FringeAmount&) = default;
};

struct AccountSummary {
  std::optional<std::string> group_id = {};
  std::int64_t labor_base_cents = 0;       // lines that carry any fringe
  std::uint32_t fringe_basis_points = 0;   // the account's own rate
  std::vector<FringeAmount> fringes = {};  // the account's own first
  ActualsTotals actuals = {};
  friend bool operator==(const AccountSummary&, const AccountSummary&) = default;
};

struct GroupSummary {
  std::string id = {};
  std::string name = {};
  std::vector<std::string> account_ids = {};  // by code, then id
  CostTotals totals = {};
  ActualsTotals actuals = {};
  friend bool operator==(const GroupSummary&, const GroupSummary&) = default;
};

struct PaymentSummary {
  std::optional<std::string> purchase_order_id = {};
  std::optional<std::string> purchase_order_number = {};
  std::optional<std::string> payee = {};  // the order's vendor
  friend bool operator==(const PaymentSummary&, const PaymentSummary&) = default;
};

struct BudgetSummary {
  std::optional<BudgetTemplate> template_ = {};  // JSON key "template"
  std::vector<GroupSummary> groups = {};         // group order, "ungrouped" last
  BudgetMap<AccountSummary> accounts = {};
  BudgetMap<ActualsTotals> lines = {};
  BudgetMap<PaymentSummary> payments = {};
  std::int64_t subtotal_cents = 0;
  std::uint32_t contingency_basis_points = 0;
  std::int64_t contingency_cents = 0;
  std::int64_t total_cents = 0;
  ActualsTotals actuals = {};
  friend bool operator==(const BudgetSummary&, const BudgetSummary&) = default;
};

// The variable that sets the contingency: the first in id order whose name,
// white space around it aside, is "contingency" in any ASCII case. Its
// hundredths are the rate in basis points (1000 is 10%). Null without one.
[[nodiscard]] const BudgetMap<BudgetVariable>::value_type* contingency_variable(
    const Budget& budget);

struct ContingencyAmount {
  std::int64_t cents = 0;        // subtotal x rate, rounded half up to the cent
  std::int64_t total_cents = 0;  // subtotal + contingency
  friend bool operator==(const ContingencyAmount&, const ContingencyAmount&) = default;
};

// The contingency at `basis_points` on a subtotal that is never negative;
// Range when it or the total with it passes the largest amount.
[[nodiscard]] std::expected<ContingencyAmount, BudgetError> contingency_on(
    std::int64_t subtotal_cents, std::uint32_t basis_points);

// Evaluates `budget` and summarises it; any evaluation error comes back
// unchanged, and a figure out of range fails with Range.
[[nodiscard]] std::expected<BudgetSummary, BudgetError> summarize(const Budget& budget,
                                                                  const EvaluationInput& input);

// The summary of `evaluated`, an evaluation of `budget`, for a caller that
// prints the evaluation too; a figure out of range fails with Range.
[[nodiscard]] std::expected<BudgetSummary, BudgetError> summarize_evaluated(
    const Budget& budget, const EvaluatedBudget& evaluated);

// The response bodies of the budget screens: the evaluated budget as JSON
// text, and the JSON array [evaluated budget, summary]. A budget that does
// not evaluate gives its error, never a body.
[[nodiscard]] std::expected<std::string, BudgetError> budget_totals_json(
    const Budget& budget, const EvaluationInput& input);
[[nodiscard]] std::expected<std::string, BudgetError> totals_and_summary_json(
    const Budget& budget, const EvaluationInput& input);

}  // namespace kelvo

namespace kelvo::json {

template <>
struct Describe<kelvo::ActualsTotals> {
  static constexpr std::string_view name = "ActualsTotals";
  static constexpr std::string_view module = "kelvo_core::budget::summary";
  static constexpr std::string_view doc =
      " Remaining = estimated - actual - open commitments. An open commitment is a purchase\n"
      " order's amount less the payments made against it, floored at zero.";
  static constexpr auto fields = std::tuple{
      field("open_commitment_cents", &kelvo::ActualsTotals::open_commitment_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
      field("remaining_cents", &kelvo::ActualsTotals::remaining_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
      field("over", &kelvo::ActualsTotals::over).documented(" Remaining is below zero."),
  };
};

template <>
struct Describe<kelvo::FringeAmount> {
  static constexpr std::string_view name = "FringeAmount";
  static constexpr std::string_view module = "kelvo_core::budget::summary";
  static constexpr auto fields = std::tuple{
      field("fringe_id", &kelvo::FringeAmount::fringe_id),
      field("name", &kelvo::FringeAmount::name),
      field("basis_points", &kelvo::FringeAmount::basis_points),
      field("base_cents", &kelvo::FringeAmount::base_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>()
          .documented(" Base of the account's lines that carry this fringe."),
      field("amount_cents", &kelvo::FringeAmount::amount_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>()
          .documented(" base_cents x basis_points / 10,000, rounded half up to the cent like line "
                      "fringes.\n"
                      " Lines round their combined fringe, so these can differ from fringe_cents "
                      "by cents."),
  };
};

template <>
struct Describe<kelvo::AccountSummary> {
  static constexpr std::string_view name = "AccountSummary";
  static constexpr std::string_view module = "kelvo_core::budget::summary";
  static constexpr auto fields = std::tuple{
      field("group_id", &kelvo::AccountSummary::group_id),
      field("labor_base_cents", &kelvo::AccountSummary::labor_base_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>()
          .documented(" Base of the lines that carry any fringe."),
      field("fringe_basis_points", &kelvo::AccountSummary::fringe_basis_points)
          .documented(" The account's own fringe rate, which its lines inherit."),
      field("fringes", &kelvo::AccountSummary::fringes)
          .documented(" The account's fringes first, then any that lines add."),
      field("actuals", &kelvo::AccountSummary::actuals),
  };
};

template <>
struct Describe<kelvo::GroupSummary> {
  static constexpr std::string_view name = "GroupSummary";
  static constexpr std::string_view module = "kelvo_core::budget::summary";
  static constexpr auto fields = std::tuple{
      field("id", &kelvo::GroupSummary::id),
      field("name", &kelvo::GroupSummary::name),
      field("account_ids", &kelvo::GroupSummary::account_ids).documented(" In account code order."),
      field("totals", &kelvo::GroupSummary::totals),
      field("actuals", &kelvo::GroupSummary::actuals),
  };
};

template <>
struct Describe<kelvo::PaymentSummary> {
  static constexpr std::string_view name = "PaymentSummary";
  static constexpr std::string_view module = "kelvo_core::budget::summary";
  static constexpr auto fields = std::tuple{
      field("purchase_order_id", &kelvo::PaymentSummary::purchase_order_id),
      field("purchase_order_number", &kelvo::PaymentSummary::purchase_order_number),
      field("payee", &kelvo::PaymentSummary::payee)
          .documented(" The purchase order's vendor; payments carry no payee of their own."),
  };
};

template <>
struct Describe<kelvo::BudgetSummary> {
  static constexpr std::string_view name = "BudgetSummary";
  static constexpr std::string_view module = "kelvo_core::budget::summary";
  static constexpr auto fields = std::tuple{
      field("template", &kelvo::BudgetSummary::template_),
      field("groups", &kelvo::BudgetSummary::groups).documented(" In group order."),
      field("accounts", &kelvo::BudgetSummary::accounts),
      field("lines", &kelvo::BudgetSummary::lines),
      field("payments", &kelvo::BudgetSummary::payments),
      field("subtotal_cents", &kelvo::BudgetSummary::subtotal_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>()
          .documented(" Estimated total of every line, the same figure as EvaluatedBudget totals."),
      field("contingency_basis_points", &kelvo::BudgetSummary::contingency_basis_points)
          .documented(" The CONTINGENCY variable in hundredths of a percent; 0 without one."),
      field("contingency_cents", &kelvo::BudgetSummary::contingency_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
      field("total_cents", &kelvo::BudgetSummary::total_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
      field("actuals", &kelvo::BudgetSummary::actuals),
  };
};

}  // namespace kelvo::json
