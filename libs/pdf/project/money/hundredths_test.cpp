/*
 * Checks `hundredths` against a table of exact texts: padding below one unit, a negative with a
 * zero whole part, grouping on both sides of a thousand, and both ends of the 64-bit range.
 */
#include "pdf/project/money/hundredths.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kelvo::pdf::money {
namespace {

TEST(Hundredths, GroupsTheWholePartAndKeepsTwoPlaces) {
  const struct {
    std::int64_t count;
    const char* text;
  } cases[] = {
      {123456, "1,234.56"},
      {5, "0.05"},
      {-5, "-0.05"},
      {0, "0.00"},
      {100000000, "1,000,000.00"},
      {150, "1.50"},
      {99999, "999.99"},
      {std::numeric_limits<std::int64_t>::max(), "92,233,720,368,547,758.07"},
      {std::numeric_limits<std::int64_t>::min(), "-92,233,720,368,547,758.08"},
  };
  // The count is streamed so that a failure names its row.
  for (const auto& c : cases) EXPECT_EQ(hundredths(c.count), c.text) << c.count;
}

}  // namespace
}  // namespace kelvo::pdf::money
