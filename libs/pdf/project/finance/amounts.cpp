/*
 * Formats a set of cost totals as five strings that carry no names, so readers depend on their
 * position in the list.
 */
#include "pdf/project/finance/amounts.hpp"

#include "pdf/project/money/hundredths.hpp"

namespace kelvo::pdf::budget {

std::vector<std::string> amounts(const CostTotals& totals) {
  return {money::hundredths(totals.fringe_cents), money::hundredths(totals.estimated_cents),
          money::hundredths(totals.committed_cents), money::hundredths(totals.actual_cents),
          money::hundredths(totals.variance_cents)};
}

}  // namespace kelvo::pdf::budget
