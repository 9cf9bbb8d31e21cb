#include "core/rules/solar/solar.hpp"

#include "core/rules/solar/angles.hpp"
#include "core/time/date_time_arithmetic.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace kelvo {
namespace {

constexpr double minutes_per_day = 1440.0;
constexpr std::int64_t whole_minutes_per_day = 1440;
constexpr double sunrise_sine = -0.01453808050249695;     // sin(-0.833 degrees)
constexpr double golden_low_sine = -0.0697564737441253;   // sin(-4 degrees)
constexpr double golden_high_sine = 0.10452846326765347;  // sin(6 degrees)
constexpr double golden_low_deg = -4.0;
constexpr double golden_high_deg = 6.0;
constexpr double polar_guard = 1e-15;
constexpr double two_pi_over_365 = 0.01721420632103996;
constexpr double two_pi_over_366 = 0.017167172970436028;

[[nodiscard]] std::chrono::year_month_day calendar(Date date) {
  return std::chrono::year{date.year()} / static_cast<int>(date.month()) /
         static_cast<int>(date.day());
}

[[nodiscard]] int day_of_year(Date date) {
  const std::chrono::year_month_day ymd = calendar(date);
  const std::chrono::sys_days first = ymd.year() / 1 / 1;
  return static_cast<int>((std::chrono::sys_days{ymd} - first).count()) + 1;
}

// The day's declination, equation of time and solar noon, and the two
// terms of the sine of the sun's elevation: A + B cos(hour angle).
struct DayModel {
  double noon = 0.0;  // local minutes, unrounded
  double a = 0.0;
  double b = 0.0;
};

[[nodiscard]] DayModel day_model(double mean_noon, Date reference, double latitude,
                                 double longitude) {
  const bool leap = calendar(reference).year().is_leap();
  const double g = (leap ? two_pi_over_366 : two_pi_over_365) *
                   (static_cast<double>(day_of_year(reference)) - 1.0 - longitude / 360.0);
  const double declination = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) -
                             0.006758 * std::cos(2.0 * g) + 0.000907 * std::sin(2.0 * g) -
                             0.002697 * std::cos(3.0 * g) + 0.00148 * std::sin(3.0 * g);
  const double equation_of_time =
      229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                0.014615 * std::cos(2.0 * g) - 0.040849 * std::sin(2.0 * g));
  const double p = latitude * solar::deg_to_rad;
  return {.noon = mean_noon - equation_of_time,
          .a = std::sin(p) * std::sin(declination),
          .b = std::cos(p) * std::cos(declination)};
}

// Minutes of hour angle from noon to where the elevation's sine is `sine`.
[[nodiscard]] double half_arc_minutes(const DayModel& day, double sine) {
  return std::acos(std::clamp((sine - day.a) / day.b, -1.0, 1.0)) * solar::rad_to_deg * 4.0;
}

[[nodiscard]] bool reaches(const DayModel& day, double sine) {
  return day.a - day.b <= sine && day.a + day.b >= sine;
}

// A local minute rounded half away from zero and wrapped into one day.
[[nodiscard]] std::int64_t wrapped_minute(double minutes) {
  const auto rounded = static_cast<std::int64_t>(std::round(minutes));
  return ((rounded % whole_minutes_per_day) + whole_minutes_per_day) % whole_minutes_per_day;
}

[[nodiscard]] Time time_at_minute(std::int64_t minute) {
  return Time::from_hms_nano(static_cast<std::uint32_t>(minute / 60),
                             static_cast<std::uint32_t>(minute % 60), 0, 0)
      .value_or(Time{});
}

[[nodiscard]] Sunlight sunlight_of(const DayModel& day) {
  if (day.b < polar_guard || day.a - day.b > sunrise_sine || day.a + day.b < sunrise_sine) {
    if (day.a > sunrise_sine) return sunlight::PolarDay{};
    return sunlight::PolarNight{};
  }
  const double h = half_arc_minutes(day, sunrise_sine);
  return sunlight::RiseAndSet{.sunrise = time_at_minute(wrapped_minute(day.noon - h)),
                              .sunset = time_at_minute(wrapped_minute(day.noon + h))};
}

[[nodiscard]] double elevation_deg_at(const DayModel& day, double minute) {
  const double hour_angle = (minute - day.noon) * 0.25 * solar::deg_to_rad;
  return std::asin(std::clamp(std::cos(hour_angle) * day.b + day.a, -1.0, 1.0)) * solar::rad_to_deg;
}

[[nodiscard]] std::vector<GoldenHour> golden_hours_of(const DayModel& day, Date date, Date next) {
  std::vector<std::int64_t> cuts = {0, whole_minutes_per_day};
  if (day.b >= polar_guard) {
    for (const double sine : {golden_low_sine, golden_high_sine}) {
      if (!reaches(day, sine)) continue;
      const double h = half_arc_minutes(day, sine);
      cuts.push_back(wrapped_minute(day.noon - h));
      cuts.push_back(wrapped_minute(day.noon + h));
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  const auto local = [&](std::int64_t minute) {
    if (minute == whole_minutes_per_day) return PrimitiveDateTime{.date = next};
    return PrimitiveDateTime{.date = date, .time = time_at_minute(minute)};
  };
  std::vector<GoldenHour> hours;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double middle = static_cast<double>(cuts[i] + cuts[i + 1]) / 2.0;
    const double elevation = elevation_deg_at(day, middle);
    if (elevation < golden_low_deg || elevation > golden_high_deg) continue;
    const GoldenHour band{.start = local(cuts[i]), .end = local(cuts[i + 1])};
    if (!hours.empty() && hours.back().end == band.start) {
      hours.back().end = band.end;
    } else {
      hours.push_back(band);
    }
  }
  return hours;
}

}  // namespace

std::string_view to_string(SolarError error) {
  switch (error) {
    case SolarError::Coordinates:
      return "Solar coordinates must be valid latitude and longitude in degrees.";
    case SolarError::Offset:
      return "UTC offset must be between -23:59 and +23:59.";
    case SolarError::DateRange:
      break;
  }
  return "Solar date is outside the supported range.";
}

std::expected<void, SolarError> check_solar_place(std::int16_t utc_offset_minutes, double latitude,
                                                  double longitude) {
  // Written so that a NaN fails both tests.
  if (!(std::abs(latitude) <= 90.0) || !(std::abs(longitude) <= 180.0)) {
    return std::unexpected(SolarError::Coordinates);
  }
  constexpr std::int16_t offset_limit = 1439;
  if (utc_offset_minutes < -offset_limit || utc_offset_minutes > offset_limit) {
    return std::unexpected(SolarError::Offset);
  }
  return {};
}

namespace solar {

std::expected<SolarDay, SolarError> calculate(Date date, std::int16_t utc_offset_minutes,
                                              double latitude, double longitude) {
  if (auto checked = check_solar_place(utc_offset_minutes, latitude, longitude); !checked) {
    return std::unexpected(checked.error());
  }
  const std::optional<Date> next = add_days(date, 1);
  if (!next) return std::unexpected(SolarError::DateRange);
  const double mean_noon = 720.0 - 4.0 * longitude + static_cast<double>(utc_offset_minutes);
  const auto day_shift = static_cast<std::int64_t>(std::floor(mean_noon / minutes_per_day));
  const std::optional<Date> reference = add_days(date, -day_shift);
  if (!reference) return std::unexpected(SolarError::DateRange);

  const DayModel day = day_model(mean_noon, *reference, latitude, longitude);
  return SolarDay{.date = date,
                  .utc_offset_minutes = utc_offset_minutes,
                  .sunlight = sunlight_of(day),
                  .golden_hours = golden_hours_of(day, date, *next)};
}

}  // namespace solar
}  // namespace kelvo
