#include "core/rules/solar/position.hpp"

#include "core/rules/solar/angles.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kelvo::solar {
namespace {

constexpr double julian_day_of_unix_epoch = 2440588.0;  // 1970-01-01, at its noon
constexpr double j2000_midnight = 2451545.5;
constexpr double days_per_century = 36525.0;
constexpr double daylight_elevation = -0.833;

[[nodiscard]] double sin_deg(double degrees) { return std::sin(degrees * deg_to_rad); }
[[nodiscard]] double cos_deg(double degrees) { return std::cos(degrees * deg_to_rad); }
[[nodiscard]] double tan_deg(double degrees) { return std::tan(degrees * deg_to_rad); }

[[nodiscard]] double non_negative_mod(double value, double modulus) {
  const double rest = std::fmod(value, modulus);
  return rest < 0.0 ? rest + modulus : rest;
}

[[nodiscard]] double julian_day_number(Date date) {
  const std::chrono::sys_days day = std::chrono::year{date.year()} /
                                    static_cast<int>(date.month()) / static_cast<int>(date.day());
  return julian_day_of_unix_epoch + static_cast<double>(day.time_since_epoch().count());
}

// Atmospheric refraction in arc seconds at true elevation `h` degrees.
[[nodiscard]] double refraction_arc_seconds(double h) {
  if (h > 85.0) return 0.0;
  const double t = tan_deg(h);
  if (h > 5.0) return 58.1 / t - 0.07 / (t * t * t) + 0.000086 / (t * t * t * t * t);
  if (h > -0.575) return 1735.0 + h * (-518.2 + h * (103.4 + h * (-12.79 + h * 0.711)));
  return -20.774 / t;
}

}  // namespace

std::expected<SolarPosition, SolarError> solar_position(Date date, Time time,
                                                        std::int16_t utc_offset_minutes,
                                                        double latitude, double longitude) {
  if (auto checked = check_solar_place(utc_offset_minutes, latitude, longitude); !checked) {
    return std::unexpected(checked.error());
  }
  const double m = 60.0 * time.hour() + time.minute() +
                   (time.second() + time.nanosecond() / 1'000'000'000.0) / 60.0 -
                   static_cast<double>(utc_offset_minutes);
  const double t = (julian_day_number(date) - j2000_midnight + m / 1440.0) / days_per_century;

  const double l0 = non_negative_mod(280.46646 + t * (36000.76983 + 0.0003032 * t), 360.0);
  const double g = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  const double c = sin_deg(g) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                   sin_deg(2.0 * g) * (0.019993 - 0.000101 * t) + sin_deg(3.0 * g) * 0.000289;
  const double omega = 125.04 - 1934.136 * t;
  const double lambda = l0 + c - 0.00569 - 0.00478 * sin_deg(omega);
  const double e0 =
      23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - 0.001813 * t))) / 60.0) / 60.0;
  const double eps = e0 + 0.00256 * cos_deg(omega);
  const double declination = std::asin(sin_deg(eps) * sin_deg(lambda)) * rad_to_deg;

  const double y = tan_deg(eps / 2.0) * tan_deg(eps / 2.0);
  const double equation_of_time =
      4.0 * ((y * sin_deg(2.0 * l0) - 2.0 * e * sin_deg(g) +
              4.0 * e * y * sin_deg(g) * cos_deg(2.0 * l0) - 0.5 * y * y * sin_deg(4.0 * l0) -
              1.25 * e * e * sin_deg(2.0 * g)) *
             rad_to_deg);

  const double true_solar_time = non_negative_mod(4.0 * longitude + m + equation_of_time, 1440.0);
  const double hour_angle = true_solar_time / 4.0 - 180.0;

  const double h =
      std::asin(std::clamp(cos_deg(hour_angle) * cos_deg(declination) * cos_deg(latitude) +
                               sin_deg(declination) * sin_deg(latitude),
                           -1.0, 1.0)) *
      rad_to_deg;
  const double azimuth = non_negative_mod(
      std::atan2(-sin_deg(hour_angle), cos_deg(latitude) * tan_deg(declination) -
                                           sin_deg(latitude) * cos_deg(hour_angle)) *
          rad_to_deg,
      360.0);
  return SolarPosition{.azimuth_deg = azimuth,
                       .elevation_deg = h + refraction_arc_seconds(h) / 3600.0,
                       .is_daylight = h >= daylight_elevation};
}

std::expected<std::vector<SolarSample>, SolarError> sun_arc(Date date,
                                                            std::int16_t utc_offset_minutes,
                                                            double latitude, double longitude) {
  constexpr std::uint32_t hours_per_day = 24;
  std::vector<SolarSample> samples;
  samples.reserve(hours_per_day);
  for (std::uint32_t hour = 0; hour < hours_per_day; ++hour) {
    const Time time = Time::from_hms_nano(hour, 0, 0, 0).value_or(Time{});
    const auto position = solar_position(date, time, utc_offset_minutes, latitude, longitude);
    if (!position) return std::unexpected(position.error());
    samples.push_back({.time = time, .position = *position});
  }
  return samples;
}

}  // namespace kelvo::solar
