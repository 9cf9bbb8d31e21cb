// Test helpers for budgets: a budget from its JSON text, a calendar date, and
// the outcome of an evaluation as text, so a failing table row shows it.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::testing {

inline Budget budget_from(std::string_view text) {
  auto read = json::from_text<Budget>(text);
  EXPECT_TRUE(read) << (read ? "" : json::to_string(read.error())) << "\n" << text;
  return read.value_or(Budget{});
}

inline Date day(std::int32_t year, std::uint32_t month, std::uint32_t d) {
  return Date::from_calendar(year, month, d).value_or(Date{});
}

// "error: <sentence>" or the evaluated budget's JSON text.
inline std::string evaluation_text(const Budget& budget, const EvaluationInput& input = {}) {
  const auto evaluated = evaluate(budget, input);
  if (!evaluated) return "error: " + to_string(evaluated.error());
  return json::to_text(*evaluated);
}

}  // namespace kelvo::testing
