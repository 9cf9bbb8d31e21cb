/*
 * Checks `solar::calculate` through three tables: ordinary days, days at the pole, and inputs at
 * or past the accepted limits. The first compares a compact text built by `shown` and `hh_mm`, the
 * second the whole result as JSON, and the third just "ok" or the error's message. Each test
 * asserts that a result exists before reading it, except the last, where a refusal is an expected
 * outcome.
 */
#include "core/rules/solar/solar.hpp"

#include "core/json/json.hpp"
#include "core/testing/time.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kelvo {
namespace {

using testing::calendar_day;

// The "+" means that the value's date differs from `date`, so with June 21 as the day, midnight of
// June 22 reads "+00:00". Seconds are dropped here, so a text match says nothing about them.
std::string hh_mm(const PrimitiveDateTime& value, Date date) {
  const std::string clock = fmt::format("{:02}:{:02}", value.time.hour(), value.time.minute());
  return value.date == date ? clock : "+" + clock;
}

// "sunrise sunset | start-end start-end", a band's end on the next day
// marked "+".
std::string shown(const SolarDay& day) {
  std::string out;
  // Any other sunlight alternative leaves the text starting with " |". Sunrise and sunset carry no
  // date, so a sunset past midnight shows as a plain "00:04" without a "+".
  if (const auto* times = std::get_if<sunlight::RiseAndSet>(&day.sunlight)) {
    out = fmt::format("{:02}:{:02} {:02}:{:02}", times->sunrise.hour(), times->sunrise.minute(),
                      times->sunset.hour(), times->sunset.minute());
  }
  out += " |";
  // Bands are written in the order the result holds them, so a comparison also fixes their order
  // and number.
  for (const GoldenHour& band : day.golden_hours) {
    out += " " + hh_mm(band.start, day.date) + "-" + hh_mm(band.end, day.date);
  }
  return out;
}

TEST(SolarDay, SunTimesAgreeWithAnIndependentComputationToTheMinute) {
  // Reference minutes from an independent script following NOAA's "General
  // Solar Position Calculations" (the fractional-year series at local mean
  // noon, sunrise at a zenith of 90.833 degrees, the golden band's ends at
  // 94 and 84). The series runs a few minutes from almanac times near an
  // equinox at high latitude: London's almanac sunrise that day is 06:02.
  struct Case {
    std::string_view place;
    Date date;
    // Minutes ahead of UTC, negative to the west: -420 is UTC-7 and 600 is UTC+10.
    std::int16_t offset;
    double latitude, longitude;
    std::string_view times;
  };
  // Each ordinary row has one band around sunrise and one around sunset. In Los Angeles the sun
  // rises at 05:42, inside 05:24-06:19: the band opens while the sun is still below the horizon
  // and closes once it stands 6 degrees above it.
  const Case cases[] = {
      {"Los Angeles", calendar_day(2025, 6, 21), -420, 34.0522, -118.2437,
       "05:42 20:07 | 05:24-06:19 19:30-20:25"},
      {"New York", calendar_day(2025, 12, 21), -300, 40.7128, -74.0060,
       "07:16 16:32 | 06:57-08:00 15:48-16:51"},
      {"London", calendar_day(2025, 3, 20), 0, 51.5074, -0.1278,
       "06:06 18:12 | 05:45-06:50 17:28-18:32"},
      {"Sydney", calendar_day(2025, 6, 21), 600, -33.8688, 151.2093,
       "07:00 16:53 | 06:42-07:38 16:15-17:10"},
      {"Tokyo", calendar_day(2025, 9, 23), 540, 35.6762, 139.6503,
       "05:29 17:39 | 05:13-06:02 17:05-17:55"},
      {"Quito", calendar_day(2025, 1, 15), -300, -0.1807, -78.4678,
       "06:19 18:26 | 06:05-06:48 17:57-18:40"},
      // The sun sets after midnight and never sinks to -4 degrees: the night
      // is golden up to 00:00 and on from it, split at midnight.
      {"Reykjavik", calendar_day(2025, 6, 21), 0, 64.1466, -21.9426,
       "02:54 00:04 | 00:00-04:52 22:06-+00:00"},
  };
  for (const Case& c : cases) {
    const auto result = solar::calculate(c.date, c.offset, c.latitude, c.longitude);
    ASSERT_TRUE(result) << c.place;
    EXPECT_EQ(shown(*result), c.times) << c.place;
    // Fetched again because the text alone hides the seconds; the assertion guards the dereference
    // below.
    const auto* times = std::get_if<sunlight::RiseAndSet>(&result->sunlight);
    ASSERT_NE(times, nullptr) << c.place;
    // Both times must be whole minutes. A sunrise of 05:42:30 would still print as "05:42" and
    // pass the text comparison, so the seconds are checked here.
    for (const Time t : {times->sunrise, times->sunset}) {
      EXPECT_EQ(t.second(), 0U) << c.place;
      EXPECT_EQ(t.nanosecond(), 0U) << c.place;
    }
  }
}

TEST(SolarDay, PolarDaysAndNightsAndTheGoldenBand) {
  struct Case {
    std::string_view name;
    Date date;
    double latitude, longitude;
    std::string_view json;
  };
  // At the pole the sun's height stays close to its declination all day. Near midsummer that is
  // about 23 degrees, above the band's upper edge of 6; near midwinter it is about -23, below the
  // lower edge of -4. At the equinox it is near 0, inside the band, which then runs unbroken from
  // midnight to midnight.
  const Case cases[] = {
      {"midsummer at the North Pole", calendar_day(2025, 6, 21), 90.0, 0.0,
       R"({"date":"2025-06-21","utc_offset_minutes":0,"sunlight":"PolarDay","golden_hours":[]})"},
      {"midwinter at the North Pole", calendar_day(2025, 12, 21), 90.0, 0.0,
       R"({"date":"2025-12-21","utc_offset_minutes":0,"sunlight":"PolarNight","golden_hours":[]})"},
      {"the equinox at the pole stays in the band all day", calendar_day(2025, 3, 20), 90.0, 0.0,
       R"({"date":"2025-03-20","utc_offset_minutes":0,"sunlight":"PolarDay","golden_hours":)"
       R"([{"start":"2025-03-20 00:00:00.0","end":"2025-03-21 00:00:00.0"}]})"},
  };
  for (const Case& c : cases) {
    const auto result = solar::calculate(c.date, 0, c.latitude, c.longitude);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(json::to_text(*result), c.json) << c.name;
  }
}

TEST(SolarDay, RefusesBadPlacesOffsetsAndTheLastDate) {
  // NaN compares false with every number, so a check that only looks for values below or above the
  // range would accept it. Both coordinates are tried for that reason.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Date date;
    std::int16_t offset;
    double latitude, longitude;
    std::string_view outcome;
  };
  // The limits themselves are accepted: 90 and -180 degrees, and 1439 minutes, which is 23:59. The
  // row with both latitude 91 and offset 1440 fixes the order of the checks, coordinates before
  // offset. For the first supported date, longitude 179 puts the sun 716 minutes ahead of UTC, so
  // mean noon falls at 00:04 on that same date. At -180 with offset 1439 the clock leads the sun
  // by 720 + 1439 = 2159 minutes, so the noon within the date belongs to the previous solar day.
  const Case cases[] = {
      {calendar_day(2025, 1, 1), 0, 90.0, -180.0, "ok"},
      {calendar_day(2025, 1, 1), 1439, 0.0, 0.0, "ok"},
      {calendar_day(2025, 1, 1), -1439, 0.0, 0.0, "ok"},
      {calendar_day(2025, 1, 1), 0, 90.0001, 0.0,
       "Solar coordinates must be valid latitude and longitude in degrees."},
      {calendar_day(2025, 1, 1), 0, 0.0, -180.5,
       "Solar coordinates must be valid latitude and longitude in degrees."},
      {calendar_day(2025, 1, 1), 0, nan, 0.0,
       "Solar coordinates must be valid latitude and longitude in degrees."},
      {calendar_day(2025, 1, 1), 0, 0.0, nan,
       "Solar coordinates must be valid latitude and longitude in degrees."},
      {calendar_day(2025, 1, 1), 1440, 91.0, 0.0,
       "Solar coordinates must be valid latitude and longitude in degrees."},
      {calendar_day(2025, 1, 1), 1440, 0.0, 0.0, "UTC offset must be between -23:59 and +23:59."},
      {calendar_day(2025, 1, 1), -1440, 0.0, 0.0, "UTC offset must be between -23:59 and +23:59."},
      {calendar_day(9999, 12, 31), 0, 0.0, 0.0, "Solar date is outside the supported range."},
      {calendar_day(9999, 12, 30), 0, 0.0, 0.0, "ok"},
      {calendar_day(-9999, 1, 1), 0, 0.0, 179.0, "ok"},
      // Far east of its offset's meridian the day is reckoned from the day
      // before, -10000-12-31, which does not exist.
      {calendar_day(-9999, 1, 1), 1439, 0.0, -180.0, "Solar date is outside the supported range."},
  };
  for (const Case& c : cases) {
    const auto result = solar::calculate(c.date, c.offset, c.latitude, c.longitude);
    // Success becomes "ok" so that both outcomes fit one column; the computed day itself is not
    // examined here.
    EXPECT_EQ(result ? std::string("ok") : std::string(to_string(result.error())), c.outcome)
        << text_form(c.date) << " " << c.offset << " " << c.latitude << "," << c.longitude;
  }
}

}  // namespace
}  // namespace kelvo
