// The five printed amounts of a line, an account or a whole budget, in the
// order of the documents' columns. Pure.
#pragma once

#include "core/budget/evaluate/evaluate.hpp"

#include <string>
#include <vector>

namespace kelvo::pdf::budget {

// The hundredths texts of the fringe, estimated, committed, actual and
// variance cents; the base amount is not printed.
[[nodiscard]] std::vector<std::string> amounts(const CostTotals& totals);

}  // namespace kelvo::pdf::budget
