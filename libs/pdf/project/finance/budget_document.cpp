/*
 * Evaluates a snapshot's budget and turns the figures into the strings the budget document prints.
 * budget_view needs the evaluation first and then the summary made from it; if either fails, it
 * returns the error's text. It then walks the lines once, filling the dated entries and grouping
 * the lines by account, and last walks the sorted accounts to collect each one's group.
 * builders::budget hands the finished view to print_budget.
 */
#include "pdf/project/finance/budget_document.hpp"

#include "core/budget/evaluate/evaluate.hpp"
#include "core/budget/summary/summary.hpp"
#include "core/production_settings/project_defaults.hpp"
#include "core/reports/budget_input.hpp"
#include "pdf/project/finance/amounts.hpp"
#include "pdf/project/finance/budget_parts.hpp"
#include "pdf/project/money/hundredths.hpp"
#include "pdf/project/printed_view.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <utility>

namespace kelvo::pdf {
namespace budget {

std::expected<View, PdfError> budget_view(const ProjectSnapshot& snapshot,
                                          reports::Revision revision) {
  const Budget& plan = snapshot.budget;
  const kelvo::reports::BudgetProductionInput production(snapshot, plan);
  const auto evaluated = evaluate(plan, production.input());
  if (!evaluated) return std::unexpected(data_error(to_string(evaluated.error())));
  const auto summary = summarize_evaluated(plan, *evaluated);
  if (!summary) return std::unexpected(data_error(to_string(summary.error())));

  View view{.production = snapshot.project.title,
            .currency = project_defaults(snapshot.project).currency,
            .revision = std::move(revision),
            .accounts = {},
            .dated = {},
            .total = amounts(evaluated->totals),
            .contingency = {},
            .part = {}};
  // Basis points are hundredths of a percent, so 1000 prints as "10.00".
  if (summary->contingency_basis_points != 0) {
    view.contingency = Contingency{.rate = money::hundredths(summary->contingency_basis_points),
                                   .amount = money::hundredths(summary->contingency_cents),
                                   .total = money::hundredths(summary->total_cents)};
  }

  // Evaluation refuses a line whose account is missing, so every line
  // finds its account here.
  std::map<std::string_view, std::vector<Line>> lines_of;
  // Lines are appended in the order ordered_lines gives, so each account's group keeps that order.
  // The dated entries follow it too and are not regrouped by account.
  for (const auto& entry : ordered_lines(plan)) {
    const auto& [line_id, line] = entry.get();
    const EvaluatedLine& priced = evaluated->lines.at(line_id);
    const BudgetAccount& account = plan.accounts.at(line.account_id);
    for (const BudgetDay& day : priced.day_breakdown) {
      view.dated.push_back({
          .account = account.code,
          .description = line.description,
          .date =
              fmt::format("{:04}-{:02}-{:02}", day.date.year(), day.date.month(), day.date.day()),
          .phase = day.kind == BudgetDayKind::Shoot ? "Shoot" : "Prep",
          .quantity = money::hundredths(day.quantity_hundredths),
      });
    }
    // Stays empty for a line without dated days; shoot and prep quantities of 300 and 100
    // hundredths read "3.00 shoot · 1.00 prep".
    std::optional<std::string> split;
    if (!priced.day_breakdown.empty()) {
      split = fmt::format("{} shoot · {} prep", money::hundredths(priced.shoot_quantity_hundredths),
                          money::hundredths(priced.prep_quantity_hundredths));
    }
    // The map's key is a view of the id inside the plan, which outlives the map.
    lines_of[line.account_id].push_back({.description = line.description,
                                         .quantity = money::hundredths(priced.quantity_hundredths),
                                         .split = std::move(split),
                                         .rate = money::hundredths(priced.rate_cents),
                                         .amounts = amounts(priced.totals)});
  }

  // Sorting pointers leaves the plan as it is and copies no account. Where two accounts share a
  // code the id decides, so the printed order is the same on each run.
  std::vector<std::pair<const std::string*, const BudgetAccount*>> accounts;
  for (const auto& [id, account] : plan.accounts) accounts.emplace_back(&id, &account);
  std::ranges::sort(accounts, [](const auto& a, const auto& b) {
    return std::tie(a.second->code, *a.first) < std::tie(b.second->code, *b.first);
  });
  for (const auto& [id, account] : accounts) {
    // Moves the account's group out of the map. An account without lines has no group and is still
    // listed, with an empty list.
    auto lines = lines_of.extract(*id);
    view.accounts.push_back({.code = account->code,
                             .name = account->name,
                             .amounts = amounts(evaluated->accounts.at(*id)),
                             .lines = lines ? std::move(lines.mapped()) : std::vector<Line>{}});
  }
  return view;
}

}  // namespace budget

namespace builders {

// The request is left unnamed because nothing in it is read: the snapshot, revision and options
// come from the project, and the template kind from printing.
std::expected<Bytes, PdfError> budget(const Project& project, const request::Budget&,
                                      const Printing& printing) {
  const auto view = budget::budget_view(project.snapshot(), project.revision());
  if (!view) return std::unexpected(view.error());
  return budget::print_budget(printing.kind, *view, project.options());
}

}  // namespace builders
}  // namespace kelvo::pdf
