/*
 * Checks how page_number_runs splits a page count, at the edges of its run count and for gaps,
 * overlaps and short runs.
 */
#include "pdf/engine/parts.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace kelvo::pdf {
namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(PageNumberRuns, EveryNumberIsInOneRunInOrderWithRunsOfAtLeastFiveHundred) {
  struct Case {
    std::size_t pages;
    std::size_t at_once;
    Runs runs;
  };
  // 1'001 / 500 gives two runs, the second from 1'001 * 1 / 2 + 1 = 501; a cap of 0 counts as 1.
  const Case cases[] = {
      {1, 7, {{1, 1}}},
      {999, 7, {{1, 999}}},
      {1'000, 7, {{1, 500}, {501, 1'000}}},
      {1'001, 7, {{1, 500}, {501, 1'001}}},
      {3'000, 1, {{1, 3'000}}},
      {3'000, 0, {{1, 3'000}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(page_number_runs(c.pages, c.at_once), c.runs) << c.pages << " at " << c.at_once;

  // 12'022 / 500 is 24, which the cap cuts to 7.
  const Runs runs = page_number_runs(12'022, 7);
  ASSERT_EQ(runs.size(), 7U);
  std::size_t next = 1;
  for (const auto& [first, last] : runs) {
    EXPECT_EQ(first, next);
    EXPECT_GE(last - first + 1, 500U);
    next = last + 1;
  }
  // The last run must end on the last page.
  EXPECT_EQ(next, 12'023U);
}

}  // namespace
}  // namespace kelvo::pdf
