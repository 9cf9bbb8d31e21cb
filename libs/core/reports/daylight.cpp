/*
 * Produces the labelled weather and sunlight lines for a shoot day. The sun times are calculated
 * from the day's date and its location's coordinates and UTC offset, then turned into text by a
 * formatter that the caller supplies. For the call sheet these lines are merged with the day's own
 * weather notes and the weather of the latest call sheet. A note gives way only when a line that
 * replaces it really exists, so a lack of sun times or sheet weather leaves the matching notes in
 * place.
 */
#include "core/reports/daylight.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace kelvo::reports {
namespace {

constexpr std::string_view separator = " \u00B7 ";

// The first entry with the id wins. The pointer refers into `project` and is null when no day
// matches.
const ShootDay* find_day(const ProjectSnapshot& project, std::string_view id) {
  const auto found = std::ranges::find(
      project.shoot_days, id, [](const auto& entry) { return std::string_view(entry.first); });
  return found == project.shoot_days.end() ? nullptr : &found->second;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

// The sign is written apart from the digits, because dividing a small negative offset would lose
// it: -30 gives 0 hours and 30 minutes, printed as UTC-00:30. Widening to int first lets even the
// lowest 16-bit value be negated.
std::string utc_offset_text(std::int16_t minutes) {
  const int magnitude = std::abs(static_cast<int>(minutes));
  return fmt::format("UTC{}{:02}:{:02}", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

// The note keys the sun lines stand for when the day has sun times.
bool is_solar_key(std::string_view key) {
  // Matched exactly, with case, unlike the weather and wind keys.
  return key == "sunrise" || key == "sunset" || key == "golden_hour" || key == "sunrise_sunset";
}

// Strings lose their JSON quotes, while numbers and booleans keep their JSON spelling. Null,
// arrays and objects give nothing, and the caller skips such a note.
std::optional<std::string> note_value(const json::Value& value) {
  if (value.is_string()) return value.as_string();
  if (value.is_number() || value.is_bool()) return value.to_text();
  return std::nullopt;
}

std::string note_label(std::string_view key) {
  std::string label(key);
  std::ranges::replace(label, '_', ' ');
  return label;
}

}  // namespace

// Adding 11 before the remainder maps both 0 and 12 to 12. Hour 0 gives 11 % 12 + 1 = 12 AM, hour
// 12 gives 23 % 12 + 1 = 12 PM and hour 13 gives 24 % 12 + 1 = 1 PM.
std::string twelve_hour_time(const Time& time) {
  const std::uint32_t hour = time.hour();
  return fmt::format("{}:{:02} {}", (hour + 11) % 12 + 1, time.minute(), hour < 12 ? "AM" : "PM");
}

// Gives nothing when the day or its location is not found, when the latitude, longitude or UTC
// offset is unset, or when the calculation itself yields no result. The caller cannot tell these
// cases apart.
std::optional<SolarDay> shoot_day_solar(const ProjectSnapshot& project,
                                        std::string_view shoot_day_id) {
  const ShootDay* day = find_day(project, shoot_day_id);
  if (day == nullptr || !day->location_id) return std::nullopt;
  const auto location =
      std::ranges::find(project.locations, *day->location_id,
                        [](const auto& entry) { return std::string_view(entry.first); });
  if (location == project.locations.end()) return std::nullopt;
  const Location& place = location->second;
  if (!place.lat || !place.lng || !place.utc_offset_minutes) return std::nullopt;
  auto sun = solar::calculate(day->date, *place.utc_offset_minutes, *place.lat, *place.lng);
  if (!sun) return std::nullopt;
  return std::move(*sun);
}

std::vector<ConditionLine> solar_fields(const SolarDay& day, const TimeFormatter& format_time) {
  std::vector<ConditionLine> lines;
  // A polar day or night has no sunrise or sunset to format, so it gets a single Daylight line
  // instead of two.
  std::visit(
      [&](const auto& light) {
        using Light = std::decay_t<decltype(light)>;
        if constexpr (std::is_same_v<Light, sunlight::RiseAndSet>) {
          lines.emplace_back("Sunrise", format_time(light.sunrise));
          lines.emplace_back("Sunset", format_time(light.sunset));
        } else if constexpr (std::is_same_v<Light, sunlight::PolarDay>) {
          lines.emplace_back("Daylight", "Polar day");
        } else {
          lines.emplace_back("Daylight", "Polar night");
        }
      },
      day.sunlight);
  if (!day.golden_hours.empty()) {
    std::vector<std::string> bands;
    for (const GoldenHour& band : day.golden_hours) {
      std::string text = format_time(band.start.time) + " \u2013 " + format_time(band.end.time);
      // Marks a band that runs past midnight, whose end would otherwise read as earlier than its
      // start: 11:40 PM to 12:20 AM gets "next day" after the end.
      if (band.end.date > band.start.date) text += " next day";
      bands.push_back(std::move(text));
    }
    lines.emplace_back("Golden hour", join(bands));
  }
  // Names the UTC offset that the times above are given in.
  lines.emplace_back("Solar times", utc_offset_text(day.utc_offset_minutes));
  return lines;
}

// The order is fixed: remaining notes by key, then weather, wind and sun lines. An unknown day
// gives an empty list.
std::vector<ConditionLine> call_sheet_conditions(const ProjectSnapshot& project,
                                                 std::string_view shoot_day_id,
                                                 const TimeFormatter& format_time) {
  const ShootDay* day = find_day(project, shoot_day_id);
  if (day == nullptr) return {};
  const std::optional<SolarDay> sun = shoot_day_solar(project, shoot_day_id);
  const CallSheet* sheet = project.latest_call_sheet(shoot_day_id);
  // Null stands both for a day without a call sheet and for a sheet without weather.
  const CallSheetWeather* weather = sheet != nullptr && sheet->weather ? &*sheet->weather : nullptr;

  std::optional<ConditionLine> weather_line;
  std::optional<ConditionLine> wind_line;
  if (weather != nullptr) {
    // A high of 75, a low of 55 and " Clear " become "High 75°F · Low 55°F · Clear". Values that
    // are unset or blank are left out, and with none left there is no weather line.
    std::vector<std::string> parts;
    if (weather->high_f) parts.push_back(fmt::format("High {}\u00B0F", *weather->high_f));
    if (weather->low_f) parts.push_back(fmt::format("Low {}\u00B0F", *weather->low_f));
    const std::string_view conditions = text::trim_white_space(weather->conditions);
    if (!conditions.empty()) parts.emplace_back(conditions);
    if (!parts.empty()) weather_line = ConditionLine{"Weather", join(parts)};
    if (weather->wind_mph)
      wind_line = ConditionLine{"Wind", fmt::format("{} mph", *weather->wind_mph)};
  }

  std::vector<ConditionLine> lines;
  if (day->weather.is_object()) {
    // The object's map already holds its members in ascending byte order.
    for (const auto& [key, value] : day->weather.as_object()) {
      // Tests the finished line rather than the sheet, so a sheet that gives only wind keeps the
      // day's own weather note.
      if (weather_line && text::equals_ignoring_ascii_case(key, "weather")) continue;
      if (wind_line && text::equals_ignoring_ascii_case(key, "wind_mph")) continue;
      if (sun && is_solar_key(key)) continue;
      std::optional<std::string> text = note_value(value);
      if (!text) continue;
      lines.emplace_back(note_label(key), std::move(*text));
    }
  }
  if (weather_line) lines.push_back(std::move(*weather_line));
  if (wind_line) lines.push_back(std::move(*wind_line));
  if (sun) std::ranges::move(solar_fields(*sun, format_time), std::back_inserter(lines));
  return lines;
}

}  // namespace kelvo::reports
