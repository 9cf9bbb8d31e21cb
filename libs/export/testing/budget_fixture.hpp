// Test support: a production whose budget uses every link between the
// budget sheets (quantity and multiplier variables, dated quantities with
// an adjustment, own and inherited fringes, orders and payments on line ids
// that differ only in case, accounts "10" and "9"), and its evaluation.
#pragma once

#include "core/budget/testing/fixtures.hpp"
#include "core/reports/budget_input.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdlib>

namespace kelvo::exports::testing {

// Each line covers its own case. L1 has three dated days of 1.00 against a stored quantity of 0,
// while L2's two days add up to its stored 2.00. L3 is 0.50 at one cent, a product of half a cent
// that rounds up to 1. L4 names a quantity variable but is locked, and its empty fringe list
// replaces the f1 of its account. l1 takes 1.50 from v1 and multiplies its rate by 1.25 from v2;
// its fringes add up to 1250 + 333 = 1583 basis points.
inline constexpr std::string_view linked_budget = R"({
  "accounts": {
    "a1": {"code": "10", "name": "Cast", "fringe_ids": ["f1"]},
    "a2": {"code": "9", "name": "Crew", "fringe_ids": ["f1"]}
  },
  "lines": {
    "L1": {"account_id": "a1", "description": "Lead", "quantity_hundredths": 0,
           "rate_cents": 125050, "locked": false,
           "day_breakdown": [
             {"date": "2025-03-03", "kind": "Shoot", "quantity_hundredths": 100},
             {"date": "2025-03-04", "kind": "Shoot", "quantity_hundredths": 100},
             {"date": "2025-03-05", "kind": "Shoot", "quantity_hundredths": 100}]},
    "L3": {"account_id": "a1", "description": "Half cent", "quantity_hundredths": 50,
           "rate_cents": 1, "locked": false, "fringe_enabled": false},
    "L2": {"account_id": "a2", "description": "Prep only", "quantity_hundredths": 200,
           "rate_cents": 10001, "locked": true,
           "schedule_link": {"Crew": {"person_id": "p1"}},
           "day_breakdown": [
             {"date": "2025-02-27", "kind": "Prep", "quantity_hundredths": 100},
             {"date": "2025-02-28", "kind": "Prep", "quantity_hundredths": 100}]},
    "L4": {"account_id": "a2", "description": "Locked weeks", "quantity_hundredths": 400,
           "quantity_variable_id": "v1", "rate_cents": 2000, "locked": true, "fringe_ids": []},
    "l1": {"account_id": "a2", "description": "Grip", "quantity_hundredths": 0,
           "quantity_variable_id": "v1", "rate_cents": 33333,
           "rate_multiplier_variable_id": "v2", "fringe_ids": ["f1", "f2"], "locked": false}
  },
  "variables": {
    "v1": {"name": "Weeks", "hundredths": 150},
    "v2": {"name": "Overtime", "hundredths": 125}
  },
  "fringes": {
    "f1": {"name": "Pension", "basis_points": 1250},
    "f2": {"name": "Health", "basis_points": 333}
  },
  "purchase_orders": {
    "po1": {"line_id": "L1", "number": "PO-1", "vendor": "Acme", "amount_cents": 50000},
    "po2": {"line_id": "l1", "number": "PO-2", "vendor": "Acme", "amount_cents": 2550}
  },
  "payments": {
    "pay1": {"line_id": "L1", "purchase_order_id": "po1", "date": "2025-03-04",
             "description": "Deposit", "amount_cents": 20000,
             "receipt_asset_ids": ["r1", "r2", "r3"]},
    "pay2": {"line_id": "l1", "purchase_order_id": null, "date": "2025-03-05",
             "description": "Cash", "amount_cents": 105, "receipt_asset_ids": []}
  }
})";

inline ProjectSnapshot linked_budget_snapshot() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Budgeted";
  // L2's schedule link names p1, so the snapshot needs a person under that id.
  snapshot.people = {{"p1", {}}};
  snapshot.budget = kelvo::testing::budget_from(linked_budget);
  return snapshot;
}

// Evaluates the snapshot's own budget and returns the result by value, so it does not depend on
// the locals here.
inline EvaluatedBudget evaluated(const ProjectSnapshot& snapshot) {
  // A named local, so that it is still alive while evaluate reads the input taken from it.
  const reports::BudgetProductionInput production(snapshot, snapshot.budget);
  auto result = evaluate(snapshot.budget, production.input());
  // There is no test result to report through here, so a budget that does not evaluate ends the
  // whole test program.
  if (!result) std::abort();
  return *result;
}

}  // namespace kelvo::exports::testing
