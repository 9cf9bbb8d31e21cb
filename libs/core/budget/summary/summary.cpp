#include "core/budget/summary/summary.hpp"

#include "core/budget/groups/groups.hpp"
#include "core/budget/money.hpp"
#include "core/json/json.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <map>

namespace kelvo {
namespace {

constexpr std::string_view contingency_variable_name = "contingency";
constexpr std::string_view ungrouped_id = "ungrouped";
constexpr std::string_view ungrouped_name = "Ungrouped";

// Estimated, actual and open commitment over some lines.
struct Sums {
  Int128 estimated = 0;
  Int128 actual = 0;
  Int128 open = 0;
  void add(const Sums& other) {
    estimated += other.estimated;
    actual += other.actual;
    open += other.open;
  }
};

struct FringeTally {
  Int128 labor_base = 0;
  std::vector<std::pair<std::string, Int128>> bases;  // first-appearance order
};

std::expected<ActualsTotals, BudgetError> actuals_of(const Sums& sums) {
  const Int128 remaining = sums.estimated - (sums.actual + sums.open);
  if (sums.open > max_budget_cents || remaining < -Int128{max_budget_cents} ||
      remaining > max_budget_cents) {
    return std::unexpected(range_error());
  }
  return ActualsTotals{.open_commitment_cents = static_cast<std::int64_t>(sums.open),
                       .remaining_cents = static_cast<std::int64_t>(remaining),
                       .over = remaining < 0};
}

const std::vector<std::string>& effective_fringes(const BudgetLine& line,
                                                  const BudgetAccount& account) {
  static const std::vector<std::string> none;
  if (!line.fringe_enabled) return none;
  return line.fringe_ids ? *line.fringe_ids : account.fringe_ids;
}

void note_fringe(FringeTally& tally, const std::string& fringe_id) {
  const bool known = std::any_of(tally.bases.begin(), tally.bases.end(),
                                 [&](const auto& entry) { return entry.first == fringe_id; });
  if (!known) tally.bases.emplace_back(fringe_id, 0);
}

std::expected<FringeAmount, BudgetError> fringe_amount(const Budget& budget,
                                                       const std::string& fringe_id, Int128 base) {
  const auto fringe = lookup(budget.fringes, fringe_id, ReferenceKind::Fringe);
  if (!fringe) return std::unexpected(fringe.error());
  if (!in_budget_range(base)) return std::unexpected(range_error());
  const Int128 amount = round_half_up(base * fringe->get().basis_points, 10'000);
  if (amount > max_budget_cents) return std::unexpected(range_error());
  return FringeAmount{.fringe_id = fringe_id,
                      .name = fringe->get().name,
                      .basis_points = fringe->get().basis_points,
                      .base_cents = static_cast<std::int64_t>(base),
                      .amount_cents = static_cast<std::int64_t>(amount)};
}

// The accounts of one group section, by code and then id.
std::vector<BudgetEntry<BudgetAccount>> members_by_code(
    const Budget& budget, const std::optional<std::string>& group_id) {
  std::vector<BudgetEntry<BudgetAccount>> members;
  for (const auto& entry : budget.accounts) {
    if (entry.second.group_id == group_id) members.push_back(entry);
  }
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
    return a.get().second.code < b.get().second.code;
  });
  return members;
}

std::expected<GroupSummary, BudgetError> group_summary(
    std::string id, std::string name, const std::vector<BudgetEntry<BudgetAccount>>& members,
    const EvaluatedBudget& evaluated, const std::map<std::string, Sums>& sums) {
  GroupSummary group{.id = std::move(id), .name = std::move(name)};
  Sums actuals;
  for (const auto& member : members) {
    const std::string& account_id = member.get().first;
    const auto totals = lookup(evaluated.accounts, account_id, ReferenceKind::BudgetAccount);
    if (!totals) return std::unexpected(totals.error());
    if (auto added = add(group.totals, totals->get()); !added)
      return std::unexpected(added.error());
    if (const auto found = sums.find(account_id); found != sums.end()) actuals.add(found->second);
    group.account_ids.push_back(account_id);
  }
  const auto figures = actuals_of(actuals);
  if (!figures) return std::unexpected(figures.error());
  group.actuals = *figures;
  return group;
}

}  // namespace

const BudgetMap<BudgetVariable>::value_type* contingency_variable(const Budget& budget) {
  for (const auto& entry : budget.variables) {
    if (text::equals_ignoring_ascii_case(text::trim_white_space(entry.second.name),
                                         contingency_variable_name)) {
      return &entry;
    }
  }
  return nullptr;
}

std::expected<ContingencyAmount, BudgetError> contingency_on(std::int64_t subtotal_cents,
                                                             std::uint32_t basis_points) {
  const Int128 contingency = round_half_up(Int128{subtotal_cents} * basis_points, 10'000);
  if (contingency > max_budget_cents) return std::unexpected(range_error());
  const Int128 total = subtotal_cents + contingency;
  if (total > max_budget_cents) return std::unexpected(range_error());
  return ContingencyAmount{.cents = static_cast<std::int64_t>(contingency),
                           .total_cents = static_cast<std::int64_t>(total)};
}

std::expected<BudgetSummary, BudgetError> summarize_evaluated(const Budget& budget,
                                                              const EvaluatedBudget& evaluated) {
  std::map<std::string, Int128> paid_by_order;
  for (const auto& [id, payment] : budget.payments) {
    if (payment.purchase_order_id)
      paid_by_order[*payment.purchase_order_id] += payment.amount_cents;
  }
  std::map<std::string, Int128> open_by_line;
  for (const auto& [id, order] : budget.purchase_orders) {
    const auto paid = paid_by_order.find(id);
    const Int128 open =
        Int128{order.amount_cents} - (paid == paid_by_order.end() ? 0 : paid->second);
    open_by_line[order.line_id] += std::max(Int128{0}, open);
  }

  BudgetSummary summary{.template_ = budget.template_};
  std::map<std::string, Sums> sums;
  std::map<std::string, FringeTally> tallies;
  for (const auto& [id, line] : budget.lines) {
    const auto evaluated_line = lookup(evaluated.lines, id, ReferenceKind::BudgetLine);
    if (!evaluated_line) return std::unexpected(evaluated_line.error());
    const CostTotals& totals = evaluated_line->get().totals;
    const auto open = open_by_line.find(id);
    const Sums line_sums{.estimated = totals.estimated_cents,
                         .actual = totals.actual_cents,
                         .open = open == open_by_line.end() ? 0 : open->second};
    const auto actuals = actuals_of(line_sums);
    if (!actuals) return std::unexpected(actuals.error());
    summary.lines.emplace_hint(summary.lines.end(), id, *actuals);
    sums[line.account_id].add(line_sums);

    const auto account = lookup(budget.accounts, line.account_id, ReferenceKind::BudgetAccount);
    if (!account) return std::unexpected(account.error());
    const std::vector<std::string>& carried = effective_fringes(line, account->get());
    FringeTally& tally = tallies[line.account_id];
    if (!carried.empty()) tally.labor_base += totals.base_cents;
    for (const std::string& fringe_id : account->get().fringe_ids) note_fringe(tally, fringe_id);
    for (const std::string& fringe_id : carried) note_fringe(tally, fringe_id);
    for (const std::string& fringe_id : carried) {
      for (auto& [tallied, base] : tally.bases) {
        if (tallied == fringe_id) base += totals.base_cents;
      }
    }
  }

  for (const auto& [id, account] : budget.accounts) {
    FringeTally tally;
    if (auto found = tallies.find(id); found != tallies.end()) {
      tally = std::move(found->second);
    } else {
      for (const std::string& fringe_id : account.fringe_ids)
        tally.bases.emplace_back(fringe_id, 0);
    }
    AccountSummary entry{.group_id = account.group_id};
    for (const auto& [fringe_id, base] : tally.bases) {
      auto amount = fringe_amount(budget, fringe_id, base);
      if (!amount) return std::unexpected(amount.error());
      entry.fringes.push_back(std::move(*amount));
    }
    const auto found = sums.find(id);
    const Sums account_sums = found == sums.end() ? Sums{} : found->second;
    if (!in_budget_range(tally.labor_base)) return std::unexpected(range_error());
    entry.labor_base_cents = static_cast<std::int64_t>(tally.labor_base);
    const auto rate = fringe_rate(budget, account.fringe_ids);
    if (!rate) return std::unexpected(rate.error());
    entry.fringe_basis_points = *rate;
    const auto actuals = actuals_of(account_sums);
    if (!actuals) return std::unexpected(actuals.error());
    entry.actuals = *actuals;
    summary.accounts.emplace_hint(summary.accounts.end(), id, std::move(entry));
  }

  for (const auto& group : ordered_groups(budget)) {
    const auto& [group_id, record] = group.get();
    auto section =
        group_summary(group_id, record.name, members_by_code(budget, group_id), evaluated, sums);
    if (!section) return std::unexpected(section.error());
    summary.groups.push_back(std::move(*section));
  }
  if (const auto ungrouped = members_by_code(budget, std::nullopt); !ungrouped.empty()) {
    auto section = group_summary(std::string(ungrouped_id), std::string(ungrouped_name), ungrouped,
                                 evaluated, sums);
    if (!section) return std::unexpected(section.error());
    summary.groups.push_back(std::move(*section));
  }

  for (const auto& [id, payment] : budget.payments) {
    PaymentSummary entry{.purchase_order_id = payment.purchase_order_id};
    if (payment.purchase_order_id) {
      if (const auto order = budget.purchase_orders.find(*payment.purchase_order_id);
          order != budget.purchase_orders.end()) {
        entry.purchase_order_number = order->second.number;
        entry.payee = order->second.vendor;
      }
    }
    summary.payments.emplace_hint(summary.payments.end(), id, std::move(entry));
  }

  const auto* variable = contingency_variable(budget);
  const std::uint32_t rate = variable == nullptr ? 0 : variable->second.hundredths;
  const std::int64_t subtotal = evaluated.totals.estimated_cents;
  const auto contingency = contingency_on(subtotal, rate);
  if (!contingency) return std::unexpected(contingency.error());
  Sums everything;
  for (const auto& [id, account_sums] : sums) everything.add(account_sums);
  const auto actuals = actuals_of(everything);
  if (!actuals) return std::unexpected(actuals.error());

  summary.subtotal_cents = subtotal;
  summary.contingency_basis_points = rate;
  summary.contingency_cents = contingency->cents;
  summary.total_cents = contingency->total_cents;
  summary.actuals = *actuals;
  return summary;
}

std::expected<BudgetSummary, BudgetError> summarize(const Budget& budget,
                                                    const EvaluationInput& input) {
  const auto evaluated = evaluate(budget, input);
  if (!evaluated) return std::unexpected(evaluated.error());
  return summarize_evaluated(budget, *evaluated);
}

std::expected<std::string, BudgetError> budget_totals_json(const Budget& budget,
                                                           const EvaluationInput& input) {
  const auto evaluated = evaluate(budget, input);
  if (!evaluated) return std::unexpected(evaluated.error());
  return json::to_text(*evaluated);
}

std::expected<std::string, BudgetError> totals_and_summary_json(const Budget& budget,
                                                                const EvaluationInput& input) {
  const auto evaluated = evaluate(budget, input);
  if (!evaluated) return std::unexpected(evaluated.error());
  const auto summary = summarize_evaluated(budget, *evaluated);
  if (!summary) return std::unexpected(summary.error());
  return "[" + json::to_text(*evaluated) + "," + json::to_text(*summary) + "]";
}

}  // namespace kelvo
