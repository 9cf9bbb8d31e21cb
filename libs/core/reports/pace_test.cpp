#include "core/reports/pace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::reports {
namespace {

PrimitiveDateTime at(std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                     std::uint32_t second = 0, std::uint32_t nano = 0) {
  return {*Date::from_calendar(2026, 6, day), *Time::from_hms_nano(hour, minute, second, nano)};
}

CallSheetMeal meal(PrimitiveDateTime start, PrimitiveDateTime end) { return {start, end}; }

TEST(WorkingMinutes, MealsTakenOutOnce) {
  const struct {
    std::string name;
    PrimitiveDateTime from;
    PrimitiveDateTime to;
    std::vector<CallSheetMeal> meals;
    std::int64_t minutes;
  } cases[] = {
      {"overlapping meals",
       at(1, 8, 0),
       at(1, 18, 0),
       {meal(at(1, 12, 30), at(1, 13, 30)), meal(at(1, 12, 0), at(1, 13, 0))},
       510},
      {"nested meal",
       at(1, 8, 0),
       at(1, 18, 0),
       {meal(at(1, 12, 0), at(1, 14, 0)), meal(at(1, 12, 30), at(1, 13, 0))},
       480},
      {"meal wholly outside", at(1, 8, 0), at(1, 18, 0), {meal(at(1, 19, 0), at(1, 20, 0))}, 600},
      {"span ends inside a meal",
       at(1, 8, 0),
       at(1, 12, 30),
       {meal(at(1, 12, 0), at(1, 13, 0))},
       240},
      {"span starts inside a meal",
       at(1, 12, 30),
       at(1, 14, 0),
       {meal(at(1, 12, 0), at(1, 13, 0))},
       60},
      {"equal ends", at(1, 8, 0), at(1, 8, 0), {}, 0},
      {"backwards", at(1, 9, 0), at(1, 8, 0), {}, 0},
      {"under a minute", at(1, 8, 0), at(1, 8, 0, 59), {}, 0},
      {"fractions dropped", at(1, 8, 0, 0, 500'000'000), at(1, 8, 2, 0, 0), {}, 1},
      {"across midnight", at(1, 22, 0), at(2, 2, 0), {meal(at(1, 23, 30), at(2, 0, 15))}, 195},
  };
  for (const auto& c : cases)
    EXPECT_EQ(working_minutes(c.from, c.to, c.meals), c.minutes) << c.name;
}

TEST(WorkingMinutes, FarDatesDoNotOverflow) {
  const PrimitiveDateTime from{*Date::from_calendar(-9999, 1, 1), Time{}};
  const PrimitiveDateTime to{*Date::from_calendar(9999, 12, 31), Time{}};
  // 50 cycles of 146,097 days span -9999 to 10000; take off leap year 10000 and the last day.
  EXPECT_EQ(working_minutes(from, to, {}), std::int64_t{7'304'850 - 366 - 1} * 1'440);
}

TEST(DayOffset, ExplicitValueOrFirstLocation) {
  ProjectSnapshot p;
  Location west;
  west.utc_offset_minutes = -450;
  p.locations = {{"west", west}, {"bare", Location{}}};
  p.shoot_days = {{"d1", ShootDay{.location_id = "west"}},
                  {"d2", ShootDay{.location_id = "bare"}},
                  {"d3", ShootDay{}}};
  const auto hm = [](std::int32_t h, std::int32_t m) {
    return std::optional(*UtcOffset::from_hms(h, m, 0));
  };
  const struct {
    std::string day;
    std::optional<std::int16_t> explicit_minutes;
    std::optional<UtcOffset> offset;
  } cases[] = {
      {"d1", std::nullopt, hm(-7, -30)},
      {"d1", 841, std::nullopt},
      {"d1", -721, std::nullopt},
      {"d1", 840, hm(14, 0)},
      {"d1", -720, hm(-12, 0)},
      {"d1", 330, hm(5, 30)},
      {"d2", std::nullopt, std::nullopt},
      {"d3", std::nullopt, std::nullopt},
      {"d3", -30, hm(0, -30)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(day_offset(p, c.day, c.explicit_minutes), c.offset)
        << c.day << " " << c.explicit_minutes.value_or(9999);
}

}  // namespace
}  // namespace kelvo::reports
