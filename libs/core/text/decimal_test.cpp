#include "core/text/decimal.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvo::text {
namespace {

TEST(ShortestDecimal, WritesTheShortestRoundTripWithoutExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2, "2"},
      {0.125, "0.125"},
      {1234.5, "1234.5"},
      {0.1, "0.1"},
      {1200, "1200"},
      {-0.125, "-0.125"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortest_decimal(c.value), c.text) << c.value;
  EXPECT_EQ(shortest_decimal(std::numeric_limits<double>::max()).size(), 309U);
}

}  // namespace
}  // namespace kelvo::text
