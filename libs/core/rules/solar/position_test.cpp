#include "core/rules/solar/position.hpp"

#include "core/json/json.hpp"
#include "core/testing/time.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kelvo {
namespace {

using testing::calendar_day;

using testing::clock;

TEST(SolarPosition, AgreesWithTheNoaaCalculator) {
  // Reference azimuths and apparent elevations from an independent script
  // implementing the NOAA solar calculator spreadsheet at the same UTC
  // moment (azimuth from its arccos form, not atan2).
  struct Case {
    std::string_view place;
    Date date;
    std::string_view time;
    std::int16_t offset;
    double latitude, longitude;
    double azimuth, elevation;
    bool daylight;
  };
  const Case cases[] = {
      {"London at 13:00 BST", calendar_day(2025, 6, 21), "13:00:00.0", 60, 51.5074, -0.1278,
       178.837, 61.935, true},
      {"Tokyo before dawn, the previous UTC day", calendar_day(2025, 6, 21), "05:00:00.0", 540,
       35.6762, 139.6503, 64.847, 5.463, true},
      {"Los Angeles at dusk, the next UTC day", calendar_day(2025, 6, 21), "20:00:00.0", -420,
       34.0522, -118.2437, 298.251, 0.977, true},
      {"Sydney in the morning", calendar_day(2025, 12, 21), "09:30:00.0", 660, -33.8688, 151.2093,
       90.554, 44.720, true},
      // True elevation -0.901: refraction lifts it to -0.534, still not daylight.
      {"Los Angeles just after sunset", calendar_day(2025, 6, 21), "20:08:06.0", -420, 34.0522,
       -118.2437, 299.387, -0.534, false},
  };
  for (const Case& c : cases) {
    const auto position =
        solar::solar_position(c.date, clock(c.time), c.offset, c.latitude, c.longitude);
    ASSERT_TRUE(position) << c.place;
    EXPECT_NEAR(position->azimuth_deg, c.azimuth, 0.002) << c.place;
    EXPECT_NEAR(position->elevation_deg, c.elevation, 0.002) << c.place;
    EXPECT_EQ(position->is_daylight, c.daylight) << c.place;
  }
}

TEST(SolarPosition, ChecksThePlaceAndOffsetButNotTheDate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Date date;
    std::int16_t offset;
    double latitude, longitude;
    std::string_view outcome;
  };
  const Case cases[] = {
      {calendar_day(9999, 12, 31), 1439, 90.0, -180.0, "ok"},
      {calendar_day(-9999, 1, 1), -1439, -90.0, 180.0, "ok"},
      {calendar_day(2025, 1, 1), 0, -90.5, 0.0,
       "Solar coordinates must be valid latitude and longitude in degrees."},
      {calendar_day(2025, 1, 1), 0, 0.0, nan,
       "Solar coordinates must be valid latitude and longitude in degrees."},
      {calendar_day(2025, 1, 1), 1440, 0.0, 0.0, "UTC offset must be between -23:59 and +23:59."},
  };
  for (const Case& c : cases) {
    const auto position =
        solar::solar_position(c.date, clock("12:00:00.0"), c.offset, c.latitude, c.longitude);
    EXPECT_EQ(position ? std::string("ok") : std::string(to_string(position.error())), c.outcome)
        << text_form(c.date) << " " << c.offset;
    const auto arc = solar::sun_arc(c.date, c.offset, c.latitude, c.longitude);
    EXPECT_EQ(arc ? std::string("ok") : std::string(to_string(arc.error())), c.outcome)
        << text_form(c.date) << " " << c.offset;
  }
}

TEST(SunArc, SamplesEveryWholeHour) {
  const auto arc = solar::sun_arc(calendar_day(2025, 6, 21), 60, 51.5074, -0.1278);
  ASSERT_TRUE(arc);
  ASSERT_EQ(arc->size(), 24U);
  for (std::uint32_t hour = 0; hour < 24; ++hour) {
    const SolarSample& sample = (*arc)[hour];
    EXPECT_EQ(sample.time, Time::from_hms_nano(hour, 0, 0, 0).value()) << hour;
  }
  EXPECT_FALSE((*arc)[0].position.is_daylight);  // London at midnight
  EXPECT_TRUE((*arc)[13].position.is_daylight);
  EXPECT_NEAR((*arc)[13].position.azimuth_deg, 178.837, 0.002);
}

TEST(SunArc, SamplesAreWrittenWithTheirTime) {
  const SolarSample sample{
      .time = clock("06:00:00.0"),
      .position = {.azimuth_deg = 90.5, .elevation_deg = -1.0, .is_daylight = false}};
  EXPECT_EQ(
      json::to_text(sample),
      R"({"time":"06:00:00.0","position":{"azimuth_deg":90.5,"elevation_deg":-1.0,"is_daylight":false}})");
}

}  // namespace
}  // namespace kelvo
