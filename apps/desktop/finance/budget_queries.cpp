/*
 * Prices a copied project in two ways: one helper evaluates its budget and the other summarizes
 * it, each over a production input built from that same copy. The two plain queries hand over the
 * copy as it stands. The board preview first swaps other strips into its copy and then runs both
 * helpers on it, so its two halves describe the same schedule.
 */
#include "desktop/finance/budget_queries.hpp"

#include "core/reports/budget_input.hpp"
#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"

#include <algorithm>

namespace kelvo::desktop {
namespace {

Answer<EvaluatedBudget> totals(const ProjectSnapshot& snapshot) {
  const reports::BudgetProductionInput production(snapshot, snapshot.budget);
  auto evaluated = evaluate(snapshot.budget, production.input());
  if (!evaluated) return std::unexpected(to_string(evaluated.error()));
  return std::move(*evaluated);
}

Answer<BudgetSummary> summary(const ProjectSnapshot& snapshot) {
  const reports::BudgetProductionInput production(snapshot, snapshot.budget);
  auto summarized = summarize(snapshot.budget, production.input());
  if (!summarized) return std::unexpected(to_string(summarized.error()));
  return std::move(*summarized);
}

}  // namespace

Answer<EvaluatedBudget> get_budget_totals(App& app) {
  // The lock is a temporary that ends with this statement, so the evaluation below runs without
  // it.
  const auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(snapshot.error());
  return totals(*snapshot);
}

Answer<BudgetSummary> get_budget_summary(App& app) {
  const auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(snapshot.error());
  return summary(*snapshot);
}

Answer<std::pair<EvaluatedBudget, BudgetSummary>> preview_board_budget(App& app,
                                                                       std::string board_id) {
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  auto& boards = snapshot->alternate_stripboards;
  const auto board = std::ranges::find(
      boards, board_id, [](const auto& entry) -> const std::string& { return entry.first; });
  if (board == boards.end()) return refuse(Refusal::AlternateBoardGone);
  // This has to precede both helpers, since the production input they build is what carries the
  // schedule into the figures. The move empties the board entry of this copy only.
  snapshot->strips = std::move(board->second.strips);
  auto evaluated = totals(*snapshot);
  if (!evaluated) return std::unexpected(std::move(evaluated.error()));
  auto summarized = summary(*snapshot);
  if (!summarized) return std::unexpected(std::move(summarized.error()));
  return std::pair{std::move(*evaluated), std::move(*summarized)};
}

}  // namespace kelvo::desktop
