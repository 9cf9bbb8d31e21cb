#include "store/rows/finance.hpp"

#include "core/budget/groups/groups.hpp"
#include "core/json/json.hpp"
#include "store/rows/codec.hpp"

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
  auto found = rows::first(
      connection, "SELECT budget_json, daily_json FROM finance WHERE project_id = ?1",
      [](const sqlite::Statement& row) -> Result<Finance> {
        auto budget = rows::detail::decode_column<Budget>(row, 0);
        if (!budget) return std::unexpected(budget.error());
        auto daily = rows::detail::decode_column<DailyRecords>(row, 1);
        if (!daily) return std::unexpected(daily.error());
        return Finance{.budget = std::move(*budget), .daily = std::move(*daily)};
      },
      project_id);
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
    return rows::execute(connection, "DELETE FROM finance WHERE project_id = ?1", project_id);
  }
  return rows::execute(
      connection,
      "INSERT INTO finance (project_id, budget_json, daily_json) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (project_id) DO UPDATE SET budget_json = excluded.budget_json, "
      "daily_json = excluded.daily_json",
      project_id, json::to_text(budget), json::to_text(daily));
}

}  // namespace kelvo::store::rows::finance
