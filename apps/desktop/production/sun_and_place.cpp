/*
 * Runs each sun and place command by handing its arguments to a core rule or by querying a
 * snapshot of the open project. The rule commands ignore the app and pass the rule's result
 * through one shared converter, which turns an error code into its sentence. The two project
 * commands first take a snapshot under the session lock and return its error unchanged if that
 * fails. They then answer from the snapshot alone.
 */
#include "desktop/production/sun_and_place.hpp"

#include "core/reports/daylight.hpp"
#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"

namespace kelvo::desktop {
namespace {

// A rule's answer with its refusal as the sentence.
template <class T, class E>
Answer<T> told(std::expected<T, E> answer) {
  if (!answer) return std::unexpected(std::string(to_string(answer.error())));
  return std::move(*answer);
}

}  // namespace

Answer<SolarDay> calculate_solar(App&, Date date, double latitude, double longitude,
                                 std::int16_t utc_offset_minutes) {
  // The rule takes the offset before the coordinates, unlike the command. Latitude and longitude
  // are both doubles, so the compiler would not notice them swapped.
  return told(solar::calculate(date, utc_offset_minutes, latitude, longitude));
}

Answer<std::vector<HospitalCandidate>> find_nearest_hospitals(App&, double lat, double lng,
                                                              std::uint32_t limit) {
  return told(kelvo::find_nearest_hospitals(lat, lng, limit));
}

Answer<StudioZoneResult> check_studio_zone(App&, double lat, double lng) {
  return told(kelvo::check_studio_zone(lat, lng));
}

Answer<SolarPosition> get_solar_position(App&, Date date, Time time, double lat, double lng,
                                         std::int16_t utc_offset_minutes) {
  return told(solar::solar_position(date, time, utc_offset_minutes, lat, lng));
}

Answer<std::vector<SolarSample>> get_solar_arc(App&, Date date, double lat, double lng,
                                               std::int16_t utc_offset_minutes) {
  return told(solar::sun_arc(date, utc_offset_minutes, lat, lng));
}

Answer<std::vector<StatePayrollPreset>> list_state_payroll_presets(App&) {
  return told(kelvo::list_state_payroll_presets());
}

Answer<std::optional<double>> get_overhead_north_angle(App& app, std::string overhead_id) {
  // The lock is a temporary that ends with this statement, so the lookups below do not hold the
  // session.
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  // A success without a value means a plan that has no angle, so an unknown id must be refused
  // here to be told apart from it.
  if (json::find_keyed<Overhead>(snapshot->overheads, overhead_id) == nullptr) {
    return refuse(NamedRefusal::OverheadMissing, overhead_id);
  }
  return snapshot->overhead_north_angle(overhead_id);
}

Answer<std::optional<SolarDay>> get_shoot_day_solar(App& app, std::string shoot_day_id) {
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return reports::shoot_day_solar(*snapshot, shoot_day_id);
}

}  // namespace kelvo::desktop
