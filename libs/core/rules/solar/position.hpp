// The sun's direction at one local moment, and its path over a day in
// hourly samples. Azimuth is clockwise from true north; the elevation is
// the apparent one, lifted by atmospheric refraction, while daylight is
// judged on the true elevation (at least 0.833 degrees below the horizon).
// Place and offset are checked as for the day's sun times; any date works.
// Pure functions, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/rules/solar/solar.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <expected>
#include <vector>

namespace kelvo {

struct SolarPosition {
  double azimuth_deg = 0.0;
  double elevation_deg = 0.0;
  bool is_daylight = false;
  friend bool operator==(const SolarPosition&, const SolarPosition&) = default;
};

struct SolarSample {
  Time time = {};
  SolarPosition position = {};
  friend bool operator==(const SolarSample&, const SolarSample&) = default;
};

namespace solar {

// Where the sun stands at local `time` on `date`; the moment may fall on
// another UTC day.
[[nodiscard]] std::expected<SolarPosition, SolarError> solar_position(
    Date date, Time time, std::int16_t utc_offset_minutes, double latitude, double longitude);

// The positions at 00:00, 01:00, ... 23:00 local time: always 24 samples.
[[nodiscard]] std::expected<std::vector<SolarSample>, SolarError> sun_arc(
    Date date, std::int16_t utc_offset_minutes, double latitude, double longitude);

}  // namespace solar
}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::SolarPosition> {
  static constexpr std::string_view name = "SolarPosition";
  static constexpr std::string_view module = "kelvo_core::rules::solar::position";
  static constexpr auto fields = std::tuple{
      field("azimuth_deg", &SolarPosition::azimuth_deg)
          .documented("Degrees clockwise from true north."),
      field("elevation_deg", &SolarPosition::elevation_deg)
          .documented("Apparent elevation in degrees above the horizon."),
      field("is_daylight", &SolarPosition::is_daylight),
  };
};

template <>
struct kelvo::json::Describe<kelvo::SolarSample> {
  static constexpr std::string_view name = "SolarSample";
  static constexpr std::string_view module = "kelvo_core::rules::solar::position";
  static constexpr auto fields = std::tuple{
      field("time", &SolarSample::time),
      field("position", &SolarSample::position),
  };
};
