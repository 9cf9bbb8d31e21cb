#include "store/rows/finance.hpp"

#include "core/budget/groups/groups.hpp"

namespace kelvo::store::rows::finance {

bool is_empty(const Budget& budget) {
  return budget.accounts.empty() && budget.lines.empty() && budget.variables.empty() &&
         budget.fringes.empty() && budget.purchase_orders.empty() && budget.payments.empty() &&
         budget.groups.empty() && !budget.template_;
}

bool is_empty(const DailyRecords& daily) {
  return daily.actuals.empty() && daily.shot_statuses.empty() && daily.shot_captures.empty() &&
         daily.shot_elapsed_seconds.empty();
}

Result<Finance> read_raw(sqlite::Connection& connection, std::string_view project_id) {
  auto found = finance_rows().get(connection, project_id);
  if (!found) return std::unexpected(found.error());
  if (!*found) return Finance{};
  return std::move(**found);
}

Result<Finance> read(sqlite::Connection& connection, std::string_view project_id) {
  auto finance = read_raw(connection, project_id);
  if (finance) assign_groups(finance->budget);
  return finance;
}

Status write_raw(sqlite::Connection& connection, std::string_view project_id, const Budget& budget,
                 const DailyRecords& daily) {
  if (is_empty(budget) && is_empty(daily)) {
    return finance_rows().put(connection, project_id, std::nullopt);
  }
  return finance_rows().put(connection, project_id, Finance{.budget = budget, .daily = daily});
}

}  // namespace kelvo::store::rows::finance
