// The finance sheets that complete a budget with accounts: "Purchase
// Orders", "Payments", "Budget Variables", "Fringe Rates" and "Budget
// Days", the estimated, committed, actual and variance columns of "Account
// Detail" and the account table of "Budget". Lookups between sheets match
// ids and codes exactly, case included. Pure functions over the caller's
// values.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "export/xlsx/contingency.hpp"
#include "export/xlsx/workbook.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::exports::xlsx::budget::finance {

// The sheet row of each id of `map`: its position in id order + 2.
template <class T>
[[nodiscard]] std::map<std::string_view, std::uint32_t> rows(const BudgetMap<T>& map) {
  std::map<std::string_view, std::uint32_t> result;
  std::uint32_t row = 2;
  for (const auto& [id, value] : map) result.emplace(id, row++);
  return result;
}

// ROUND(SUMPRODUCT(--EXACT({sheet}!{key}2:{key}{last},{criteria}),
// {sheet}!{sum}2:{sum}{last}),2): the sum column over the rows whose key
// equals the criteria cell exactly.
[[nodiscard]] std::string matching_total(std::string_view sheet, std::string_view key,
                                         std::uint32_t last, std::string_view criteria,
                                         std::string_view sum);

// Adds the four finance sheets and completes "Account Detail" (whose total
// row has index `total_row`) and "Budget", whose account table ends on the
// contingency when there is one.
[[nodiscard]] Status write(Workbook& workbook, const Budget& budget,
                           const EvaluatedBudget& evaluated, std::uint32_t total_row,
                           const std::optional<Contingency>& contingency);

// "Budget Days": one row per dated quantity of each line, in line order.
[[nodiscard]] Status write_days(Workbook& workbook, const Budget& budget,
                                const BudgetMap<EvaluatedLine>& lines);

}  // namespace kelvo::exports::xlsx::budget::finance
