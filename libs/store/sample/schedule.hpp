// The sample's shoot days and stripboard, derived from the day plan: one
// shoot day per row with its weather line and the location of its first
// scene, then its strips in the row's order, a 45-minute banner standing for
// each company move. Positions count within each day; no day-break strips
// are written, as every strip names its day.
// Pure functions, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "store/sample/tables.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// Where the authored content puts each scene and what it calls each place.
struct SceneSites {
  std::function<std::string(std::uint32_t scene)> location_id;    // of scene 1 to 88
  std::function<std::string(std::string_view location_id)> name;  // empty when unknown
};

// "88°F / 76°F · Humid, clear, wind 6 mph".
[[nodiscard]] std::string weather_text(const DayPlanRow& day);

// Appends, for each day in order, its SetShootDay and then one SetStrip per
// entry of its scene list.
void append_schedule(std::vector<Command>& commands, std::span<const DayPlanRow> plan,
                     const SceneSites& sites);

}  // namespace kelvo::store::sample
