/*
 * Compares running_time with exact texts, from zero up to the largest 64-bit count.
 */
#include "pdf/project/running_time.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace kelvo::pdf {
namespace {

TEST(RunningTime, WritesMinutesAndTwoDigitSecondsWithoutHours) {
  struct Case {
    std::uint64_t seconds;
    std::string_view text;
  };
  // The last count is 2^64 - 1, which is 307445734561825860 * 60 + 15.
  constexpr Case cases[] = {
      {0, "0:00"},     {59, "0:59"},
      {75, "1:15"},    {3600, "60:00"},  // an hour is not "1:00:00"
      {3725, "62:05"}, {18446744073709551615u, "307445734561825860:15"},
  };
  for (const Case& c : cases) EXPECT_EQ(running_time(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace kelvo::pdf
