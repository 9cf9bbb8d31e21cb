/*
 * Measures distances on a sphere and builds two answers on them: the studio zone of a point, and
 * the nearest hospitals of a table. Both public paths reject bad coordinates before doing anything
 * else. The zone path measures to two fixed centres and passes the distances to a plain threshold
 * function. The hospital path ranks pointers to the records, cuts the list to the wanted count,
 * and only then copies the records out with the shared notice texts.
 */
#include "core/rules/geo.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <utility>

namespace kelvo {
namespace {

constexpr double deg_to_rad = 0.017453292519943295;
// The haversine formula multiplies the arcsine by twice the radius, so the diameter is stored
// directly.
constexpr double earth_diameter_miles = 7917.5226;

struct Centre {
  double latitude = 0.0;
  double longitude = 0.0;
};
constexpr Centre los_angeles{.latitude = 34.0762, .longitude = -118.3766};
constexpr Centre new_york{.latitude = 40.768, .longitude = -73.9819};
constexpr double los_angeles_zone_miles = 30.0;
constexpr double los_angeles_secondary_miles = 50.0;
constexpr double new_york_zone_miles = 25.0;

constexpr std::string_view disclaimer = "Confirm ER hours & drive time locally";
constexpr std::string_view coverage_notice =
    "Ranked among geocoded CMS ERs. Confirm eligibility for VA and pediatric facilities, and check "
    "for closer facilities.";

// Written so that a NaN fails both tests.
[[nodiscard]] bool valid_point(double latitude, double longitude) {
  // The limits themselves pass, so the poles and longitudes of 180 and -180 are accepted;
  // infinities are refused.
  return std::abs(latitude) <= 90.0 && std::abs(longitude) <= 180.0;
}

// The counts are unsigned, so the comparison keeps the difference from wrapping when more
// addresses are unmatched than counted. With 4456 and 126 the geocoded count is 4330.
[[nodiscard]] HospitalCoverage coverage_of(const HospitalTable& table) {
  return {.cms_er_count = table.cms_er_count,
          .geocoded_er_count = table.cms_er_count >= table.unmatched_address_count
                                   ? table.cms_er_count - table.unmatched_address_count
                                   : 0,
          .unmatched_address_count = table.unmatched_address_count,
          .notice = std::string(coverage_notice)};
}

}  // namespace

double distance_miles(double latitude1, double longitude1, double latitude2, double longitude2) {
  // Halved here because the formula takes the sine of half the angle. One degree of latitude alone
  // gives about 0.0087266 radians, which comes out as about 69.09 miles.
  const double dlat = (latitude2 - latitude1) * deg_to_rad / 2.0;
  const double dlng = (longitude2 - longitude1) * deg_to_rad / 2.0;
  // Rounding can push the sum slightly above 1 for nearly opposite points, and asin would then
  // return NaN.
  const double a =
      std::clamp(std::sin(dlat) * std::sin(dlat) + std::cos(latitude1 * deg_to_rad) *
                                                       std::cos(latitude2 * deg_to_rad) *
                                                       std::sin(dlng) * std::sin(dlng),
                 0.0, 1.0);
  return earth_diameter_miles * std::asin(std::sqrt(a));
}

// The first limit that holds decides: 40 miles from Los Angeles fails the 30 test and passes the
// 50 one, whatever the New York distance.
StudioZone studio_zone(double los_angeles_miles, double new_york_miles) {
  if (los_angeles_miles <= los_angeles_zone_miles) return StudioZone::LosAngelesThirtyMile;
  if (los_angeles_miles <= los_angeles_secondary_miles) return StudioZone::LosAngelesSecondary;
  if (new_york_miles <= new_york_zone_miles) return StudioZone::NewYorkTwentyFiveMile;
  return StudioZone::Outside;
}

std::expected<StudioZoneResult, GeoError> check_studio_zone(double latitude, double longitude) {
  if (!valid_point(latitude, longitude)) return std::unexpected(GeoError::Coordinates);
  const double to_los_angeles =
      distance_miles(latitude, longitude, los_angeles.latitude, los_angeles.longitude);
  const double to_new_york =
      distance_miles(latitude, longitude, new_york.latitude, new_york.longitude);
  return StudioZoneResult{.zone = studio_zone(to_los_angeles, to_new_york),
                          .los_angeles_distance_miles = to_los_angeles,
                          .new_york_distance_miles = to_new_york};
}

std::expected<std::vector<HospitalCandidate>, GeoError> find_nearest_hospitals(
    const HospitalTable& table, double latitude, double longitude, std::uint32_t count) {
  if (!valid_point(latitude, longitude)) return std::unexpected(GeoError::Coordinates);
  // Points into table.records, which is not changed during the call, so sorting moves only small
  // pairs.
  std::vector<std::pair<double, const Hospital*>> ranked;
  ranked.reserve(table.records.size());
  for (const Hospital& hospital : table.records) {
    ranked.emplace_back(distance_miles(latitude, longitude, hospital.latitude, hospital.longitude),
                        &hospital);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    // A strong order ranks even a NaN distance consistently, as the sort requires; plain less-than
    // would not.
    return std::strong_order(a.first, b.first) < 0;
  });
  // The minimum keeps resize from growing the list, which would add null pointers that the loop
  // below dereferences. A count of 0 leaves it empty.
  ranked.resize(std::min<std::size_t>(ranked.size(), count));

  const HospitalCoverage coverage = coverage_of(table);
  std::vector<HospitalCandidate> candidates;
  candidates.reserve(ranked.size());
  for (const auto& [distance, hospital] : ranked) {
    candidates.push_back({.name = hospital->name,
                          .address = hospital->address,
                          .city = hospital->city,
                          .state = hospital->state,
                          .phone = hospital->phone,
                          .lat = hospital->latitude,
                          .lng = hospital->longitude,
                          .distance_miles = distance,
                          .disclaimer = std::string(disclaimer),
                          .coverage = coverage});
  }
  return candidates;
}

std::expected<std::vector<HospitalCandidate>, GeoError> find_nearest_hospitals(
    double latitude, double longitude, std::uint32_t count) {
  // Checked here as well as in the overload called below, so bad coordinates are reported even
  // when the table failed to load.
  if (!valid_point(latitude, longitude)) return std::unexpected(GeoError::Coordinates);
  const auto& table = hospitals();
  if (!table) return std::unexpected(table.error());
  return find_nearest_hospitals(*table, latitude, longitude, count);
}

}  // namespace kelvo
