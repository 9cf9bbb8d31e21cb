/*
 * Turns one const project snapshot into the JSON answers about gear, people, locations, lookbook
 * boards, call sheets, budget and daily progress. Functions that take a shoot day id report an
 * unknown one through the same helper, so clients see one error for that case. A value that is
 * legitimately missing, such as a call sheet not yet made, becomes JSON null instead of an error.
 * Nothing is kept between calls.
 */
#include "core/budget/budget.hpp"
#include "core/budget/summary/summary.hpp"
#include "core/production_settings/project_defaults.hpp"
#include "core/reports/budget_input.hpp"
#include "core/reports/daily_progress.hpp"
#include "core/reports/gear.hpp"
#include "mcp/tools/reads.hpp"

#include <string>

namespace kelvo::mcp::tools {
namespace {

using Object = json::Value::Object;

ProtocolError unknown_day() { return {error_code::invalid_params, std::string(unknown_shoot_day)}; }

// Dereferences the checklist unchecked, so the day must exist in the snapshot. list_gear ensures
// this by looking up a client's id first or by taking ids from the snapshot's own days.
json::Value gear_of(const ProjectSnapshot& snapshot, std::string_view shoot_day_id) {
  return json::to_value(*reports::day_gear_checklist(snapshot, shoot_day_id));
}

}  // namespace

ReadAnswer list_gear(const ProjectSnapshot& snapshot, const DayFilter& input) {
  json::Value::Array checklists;
  if (input.shoot_day_id) {
    if (json::find_keyed<ShootDay>(snapshot.shoot_days, *input.shoot_day_id) == nullptr) {
      return std::unexpected(unknown_day());
    }
    checklists.push_back(gear_of(snapshot, *input.shoot_day_id));
  } else {
    // Follows the snapshot's day order, so the fixture gives d1 before d2, and a day that needs no
    // gear still gets a checklist with empty items.
    for (const auto& [id, day] : snapshot.ordered_shoot_days()) {
      checklists.push_back(gear_of(snapshot, id));
    }
  }
  return Object{{"checklists", std::move(checklists)}};
}

ReadAnswer list_people(const ProjectSnapshot& snapshot) {
  return Object{{"people", json::to_value(snapshot.people)}};
}

ReadAnswer list_locations(const ProjectSnapshot& snapshot) {
  return Object{{"locations", json::to_value(snapshot.locations)}};
}

ReadAnswer list_lookbook_boards(const ProjectSnapshot& snapshot) {
  return Object{{"boards", json::to_value(snapshot.boards)}};
}

ReadAnswer get_call_sheet(const ProjectSnapshot& snapshot, const production::DayId& input) {
  const ShootDay* day = json::find_keyed<ShootDay>(snapshot.shoot_days, input.shoot_day_id);
  if (day == nullptr) return std::unexpected(unknown_day());
  // Starts as JSON null and stays so when the day has no sheet, which tells the client that the
  // day exists but its sheet does not.
  json::Value call_sheet;
  if (const CallSheet* latest = snapshot.latest_call_sheet(input.shoot_day_id); latest != nullptr) {
    // latest_call_sheet gives a sheet without its id, so the id is found by comparing addresses.
    // The loop must bind by reference: a copied sheet would have another address and match
    // nothing.
    for (const auto& [id, sheet] : snapshot.call_sheets) {
      if (&sheet == latest) call_sheet = Object{{"id", id}, {"sheet", json::to_value(sheet)}};
    }
  }
  return Object{{"shoot_day_id", input.shoot_day_id},
                {"shoot_day", json::to_value(*day)},
                {"call_sheet", std::move(call_sheet)}};
}

ReadAnswer list_budget_lines(const ProjectSnapshot& snapshot) {
  const Budget& budget = snapshot.budget;
  json::Value::Array lines;
  // Lines go out as an array of [id, line] pairs so that the order from ordered_lines survives; an
  // object keyed by id would lose it.
  for (const auto& entry : ordered_lines(budget)) {
    const auto& [id, line] = entry.get();
    lines.push_back(json::Value::Array{id, json::to_value(line)});
  }
  return Object{{"accounts", json::to_value(budget.accounts)},
                {"lines", std::move(lines)},
                {"variables", json::to_value(budget.variables)},
                {"fringes", json::to_value(budget.fringes)}};
}

ReadAnswer get_budget_summary(const ProjectSnapshot& snapshot) {
  const reports::BudgetProductionInput production(snapshot, snapshot.budget);
  auto summary = summarize(snapshot.budget, production.input());
  // The tool takes no arguments a client could correct, so a budget that can't be evaluated is
  // reported as an internal error, not as invalid parameters.
  if (!summary) {
    return std::unexpected(ProtocolError{error_code::internal_error, to_string(summary.error())});
  }
  return Object{{"currency", project_defaults(snapshot.project).currency},
                {"summary", json::to_value(*summary)}};
}

ReadAnswer list_purchase_orders_and_actuals(const ProjectSnapshot& snapshot) {
  return Object{{"purchase_orders", json::to_value(snapshot.budget.purchase_orders)},
                {"payments", json::to_value(snapshot.budget.payments)}};
}

ReadAnswer get_daily_progress(const ProjectSnapshot& snapshot, const production::DayId& input) {
  auto progress = daily_progress(snapshot, input.shoot_day_id);
  if (!progress) return std::unexpected(unknown_day());
  const auto& statuses = snapshot.daily.shot_statuses;
  // A day without recorded statuses gives null rather than an empty object: in the fixture d1
  // gives {"h1":"Shot"} and d2 gives null.
  const auto day = statuses.find(input.shoot_day_id);
  return Object{
      {"progress", json::to_value(*progress)},
      {"shot_statuses", day == statuses.end() ? json::Value() : json::to_value(day->second)}};
}

}  // namespace kelvo::mcp::tools
