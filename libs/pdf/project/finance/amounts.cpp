#include "pdf/project/finance/amounts.hpp"

#include "pdf/project/budget/hundredths.hpp"

namespace kelvo::pdf::budget {

std::vector<std::string> amounts(const CostTotals& totals) {
  return {hundredths(totals.fringe_cents), hundredths(totals.estimated_cents),
          hundredths(totals.committed_cents), hundredths(totals.actual_cents),
          hundredths(totals.variance_cents)};
}

}  // namespace kelvo::pdf::budget
