// The sun over a location: the day's sunrise, sunset and golden hours
// (`solar::calculate`), and, in solar/position.hpp, the sun's direction at
// one local moment and over a day.
//
// Inputs are a local date, a fixed UTC offset in minutes (east positive,
// daylight saving included, -1439 to 1439) and a latitude and longitude in
// degrees (north and east positive). Sunrise and sunset are where the
// sun's centre stands 0.833 degrees below the horizon; the golden band runs
// from 4 degrees below to 6 degrees above it, both ends included. Times are
// whole local minutes, halves rounded away from zero.
// Pure functions, safe from any thread; the arithmetic is compiled without
// contraction so results repeat exactly on every build.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <expected>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo {

enum class SolarError : std::uint8_t {
  Coordinates,  // a latitude or longitude out of range, or not a number
  Offset,       // a UTC offset beyond 23:59 either way
  DateRange,    // a date without a following day or reference day
};

// "Solar coordinates must be valid latitude and longitude in degrees." and
// the other two sentences.
[[nodiscard]] std::string_view to_string(SolarError error);

namespace sunlight {
struct RiseAndSet {
  Time sunrise = {};  // before midnight it is a late-evening time of the same date
  Time sunset = {};
  friend bool operator==(const RiseAndSet&, const RiseAndSet&) = default;
};
// The sun stays above the sunrise elevation all day.
struct PolarDay {
  friend bool operator==(const PolarDay&, const PolarDay&) = default;
};
// The sun stays below it all day.
struct PolarNight {
  friend bool operator==(const PolarNight&, const PolarNight&) = default;
};
}  // namespace sunlight

using Sunlight = std::variant<sunlight::RiseAndSet, sunlight::PolarDay, sunlight::PolarNight>;

struct GoldenHour {
  PrimitiveDateTime start = {};
  PrimitiveDateTime end = {};  // 00:00 of the next day when the band lasts to midnight
  friend bool operator==(const GoldenHour&, const GoldenHour&) = default;
};

struct SolarDay {
  Date date = {};
  std::int16_t utc_offset_minutes = 0;
  Sunlight sunlight = {};
  std::vector<GoldenHour> golden_hours = {};  // by start; touching bands merged
  friend bool operator==(const SolarDay&, const SolarDay&) = default;
};

// Checks shared by every solar function: the coordinates first, then the
// offset.
[[nodiscard]] std::expected<void, SolarError> check_solar_place(std::int16_t utc_offset_minutes,
                                                                double latitude, double longitude);

namespace solar {

// The sun times of `date` at the place. DateRange for 9999-12-31, which
// has no following day, and for a date whose reference day (the date of
// the mean local noon in UTC terms) does not exist.
[[nodiscard]] std::expected<SolarDay, SolarError> calculate(Date date,
                                                            std::int16_t utc_offset_minutes,
                                                            double latitude, double longitude);

}  // namespace solar
}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::sunlight::RiseAndSet> {
  static constexpr auto fields = std::tuple{
      field("sunrise", &sunlight::RiseAndSet::sunrise),
      field("sunset", &sunlight::RiseAndSet::sunset),
  };
};

template <>
struct kelvo::json::Describe<kelvo::Sunlight> {
  static constexpr std::string_view name = "Sunlight";
  static constexpr std::string_view module = "kelvo_core::rules::solar";
  static constexpr auto variants = std::tuple{
      struct_variant<sunlight::RiseAndSet>("RiseAndSet"),
      unit_variant<sunlight::PolarDay>("PolarDay"),
      unit_variant<sunlight::PolarNight>("PolarNight"),
  };
};

template <>
struct kelvo::json::Describe<kelvo::GoldenHour> {
  static constexpr std::string_view name = "GoldenHour";
  static constexpr std::string_view module = "kelvo_core::rules::solar";
  static constexpr auto fields = std::tuple{
      field("start", &GoldenHour::start),
      field("end", &GoldenHour::end),
  };
};

template <>
struct kelvo::json::Describe<kelvo::SolarDay> {
  static constexpr std::string_view name = "SolarDay";
  static constexpr std::string_view module = "kelvo_core::rules::solar";
  static constexpr auto fields = std::tuple{
      field("date", &SolarDay::date),
      field("utc_offset_minutes", &SolarDay::utc_offset_minutes),
      field("sunlight", &SolarDay::sunlight),
      field("golden_hours", &SolarDay::golden_hours),
  };
};
