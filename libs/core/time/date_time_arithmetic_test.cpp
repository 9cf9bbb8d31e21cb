#include "core/time/date_time_arithmetic.hpp"

#include "core/testing/time.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

using testing::local;
using testing::shown;

TEST(LocalDateTimeOrder, DateFirstThenTimeToTheNanosecond) {
  struct Case {
    std::string_view a, b;
    int sign;
  };
  const Case cases[] = {
      {"2025-03-14 23:59:59.0", "2025-03-15 00:00:00.0", -1},
      {"2025-03-14 07:00:00.000000002", "2025-03-14 07:00:00.000000001", 1},
      {"2024-12-31 12:00:00.0", "2024-12-31 12:00:00.0", 0},
      {"-0001-12-31 00:00:00.0", "0000-01-01 00:00:00.0", -1},
  };
  for (const Case& c : cases) {
    const auto order = local(c.a) <=> local(c.b);
    EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(LocalDateTimeArithmetic, AddsAcrossDaysAndRefusesTheEdgeOfTheYears) {
  struct Case {
    std::string_view start;
    std::int64_t seconds;
    std::string_view outcome;
  };
  const Case cases[] = {
      {"2025-03-14 04:00:00.5", 86'400, "2025-03-15 04:00:00.5"},
      {"2024-02-28 23:00:00.0", 3'600, "2024-02-29 00:00:00.0"},
      {"2025-01-01 00:00:00.0", -1, "2024-12-31 23:59:59.0"},
      {"9999-12-31 23:00:00.0", 86'400, "none"},
      {"-9999-01-01 00:00:00.0", -1, "none"},
      {"-9999-01-01 00:00:00.0", 86'400, "-9999-01-02 00:00:00.0"},
      {"-9999-01-02 00:00:00.0", -86'400, "-9999-01-01 00:00:00.0"},
      {"2025-01-01 00:00:00.0", std::int64_t{1} << 62, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(add_seconds(local(c.start), c.seconds)), c.outcome)
        << c.start << " + " << c.seconds;
  }
}

TEST(DateArithmetic, AddsWholeDaysWithinTheYears) {
  struct Case {
    std::string_view start;
    std::int64_t days;
    std::string_view outcome;
  };
  const Case cases[] = {
      {"2024-02-28", 1, "2024-02-29"},
      {"2025-02-28", 1, "2025-03-01"},
      {"2025-01-01", -1, "2024-12-31"},
      {"9999-12-31", 1, "none"},
      {"2025-01-01", std::int64_t{1} << 50, "none"},
  };
  for (const Case& c : cases) {
    const auto moved = add_days(*parse_date(c.start), c.days);
    EXPECT_EQ(moved ? text_form(*moved) : "none", c.outcome) << c.start << " + " << c.days;
  }
}

TEST(LocalDateTimeArithmetic, MinutesBetweenRoundTowardZero) {
  struct Case {
    std::string_view from, to;
    std::int64_t minutes;
  };
  const Case cases[] = {
      {"2025-03-14 23:00:00.0", "2025-03-15 11:00:00.0", 720},
      {"2025-03-14 23:00:00.0", "2025-03-15 10:59:30.0", 719},
      {"2025-03-14 07:00:00.0", "2025-03-14 07:00:59.999999999", 0},
      {"2025-03-14 07:00:00.0", "2025-03-14 06:30:00.0", -30},
      {"2025-03-14 07:00:00.0", "2025-03-14 06:59:00.5", 0},  // -59.5 s
      {"2024-02-28 12:00:00.0", "2024-03-01 12:00:00.0", 2 * 1440},
      {"-9999-01-01 00:00:00.0", "9999-12-31 23:59:59.999999999", 10'518'456'959},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(minutes_between(local(c.from), local(c.to)), c.minutes) << c.from << " to " << c.to;
  }
}

TEST(LocalDateTimeArithmetic, LocalAtMovesTheMomentToAnotherOffset) {
  const auto capture = parse_offset_date_time("2025-03-14 01:30:00.0 +02:00:00");
  ASSERT_TRUE(capture);
  const auto west = UtcOffset::from_hms(-5, 0, 0);
  ASSERT_TRUE(west);
  EXPECT_EQ(shown(local_at(*capture, *west)), "2025-03-13 18:30:00.0");
  const auto edge = parse_offset_date_time("9999-12-31 23:30:00.0 -02:00:00");
  ASSERT_TRUE(edge);
  EXPECT_EQ(shown(local_at(*edge, UtcOffset{})), "none");
}

}  // namespace
}  // namespace kelvo
