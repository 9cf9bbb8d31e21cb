// The sun and place rules for the interface: sun times, position and arc at
// a place, studio zones, the nearest emergency rooms, the state payroll
// presets, and the sun of a shoot day or the north of an overhead plan of
// the open project. The rule commands read no project and take no lock; a
// rule's refusal comes back as its sentence.
#pragma once

#include "core/budget/presets/presets.hpp"
#include "core/rules/geo.hpp"
#include "core/rules/solar/position.hpp"
#include "core/rules/solar/solar.hpp"
#include "desktop/ipc/command.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop {

[[nodiscard]] Answer<SolarDay> calculate_solar(App& app, Date date, double latitude,
                                               double longitude, std::int16_t utc_offset_minutes);
[[nodiscard]] Answer<std::vector<HospitalCandidate>> find_nearest_hospitals(App& app, double lat,
                                                                            double lng,
                                                                            std::uint32_t limit);
[[nodiscard]] Answer<StudioZoneResult> check_studio_zone(App& app, double lat, double lng);
[[nodiscard]] Answer<SolarPosition> get_solar_position(App& app, Date date, Time time, double lat,
                                                       double lng, std::int16_t utc_offset_minutes);
// The 24 hourly positions; the first refused hour refuses the day.
[[nodiscard]] Answer<std::vector<SolarSample>> get_solar_arc(App& app, Date date, double lat,
                                                             double lng,
                                                             std::int16_t utc_offset_minutes);
[[nodiscard]] Answer<std::vector<StatePayrollPreset>> list_state_payroll_presets(App& app);

// The stored north angle in degrees, none when the plan has none;
// "Overhead <id> was not found." for a plan that is not there.
[[nodiscard]] Answer<std::optional<double>> get_overhead_north_angle(App& app,
                                                                     std::string overhead_id);
// None whenever the day, its location or the location's place is missing.
[[nodiscard]] Answer<std::optional<SolarDay>> get_shoot_day_solar(App& app,
                                                                  std::string shoot_day_id);

}  // namespace kelvo::desktop
