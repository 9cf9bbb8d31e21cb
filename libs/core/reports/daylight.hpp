// The conditions block of a call sheet: a shoot day's sun times from its
// location, and the label and value lines for the weather, the wind, the
// day's free weather notes and the sun. Missing data gives an absent result
// or fewer lines, never an error. Pure functions over a snapshot; safe from
// any thread while the snapshot is not changed.
#pragma once

#include "core/rules/solar/solar.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::reports {

// Writes a time of day for a document; each document picks its clock.
using TimeFormatter = std::function<std::string(const Time&)>;

// One printed line: label, then value.
using ConditionLine = std::pair<std::string, std::string>;

// "5:40 AM", "12:05 AM", "1:30 PM"; seconds are not shown.
[[nodiscard]] std::string twelve_hour_time(const Time& time);

// The sun times of the day at its location; none without a day of that id,
// a location with latitude, longitude and UTC offset, or when the sun
// rules refuse the place or date.
[[nodiscard]] std::optional<SolarDay> shoot_day_solar(const ProjectSnapshot& project,
                                                      std::string_view shoot_day_id);

// Sunrise and sunset (or the polar note), the golden hours when there are
// any, and always last the UTC offset the times are given in.
[[nodiscard]] std::vector<ConditionLine> solar_fields(const SolarDay& day,
                                                      const TimeFormatter& format_time);

// The day's notes, then the latest call sheet's weather and wind, then the
// sun lines; empty for an unknown day.
[[nodiscard]] std::vector<ConditionLine> call_sheet_conditions(const ProjectSnapshot& project,
                                                               std::string_view shoot_day_id,
                                                               const TimeFormatter& format_time);

}  // namespace kelvo::reports
