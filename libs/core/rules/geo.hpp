// Place rules for location work: whether a point lies in a studio zone of
// the two production centres (within 30 or 50 miles of the Los Angeles
// centre, or 25 miles of the New York centre), and the nearest emergency
// hospitals of the built-in table (hospital_table.hpp).
//
// Distances are great-circle statute miles by the haversine formula on a
// sphere 7917.5226 miles across. Limits are inclusive: a point exactly 30
// miles out is still inside the 30-mile zone.
// Pure functions apart from the shared read-only table; safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/rules/hospital_table.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

#define KELVO_STUDIO_ZONE(X)                                                       \
  X(LosAngelesThirtyMile, "los_angeles_thirty_mile")                               \
  X(LosAngelesSecondary, "los_angeles_secondary") /* beyond 30 miles, within 50 */ \
  X(NewYorkTwentyFiveMile, "new_york_twenty_five_mile")                            \
  X(Outside, "outside")
enum class StudioZone : std::uint8_t { KELVO_STUDIO_ZONE(KELVO_ENUMERATOR) };

struct StudioZoneResult {
  StudioZone zone = StudioZone::Outside;
  double los_angeles_distance_miles = 0.0;  // unrounded
  double new_york_distance_miles = 0.0;
  friend bool operator==(const StudioZoneResult&, const StudioZoneResult&) = default;
};

struct HospitalCoverage {
  std::uint32_t cms_er_count = 0;
  std::uint32_t geocoded_er_count = 0;
  std::uint32_t unmatched_address_count = 0;
  std::string notice = {};
  friend bool operator==(const HospitalCoverage&, const HospitalCoverage&) = default;
};

struct HospitalCandidate {
  std::string name = {};
  std::string address = {};
  std::string city = {};
  std::string state = {};
  std::optional<std::string> phone = {};
  double lat = 0.0;
  double lng = 0.0;
  double distance_miles = 0.0;
  std::string disclaimer = {};
  HospitalCoverage coverage = {};
  friend bool operator==(const HospitalCandidate&, const HospitalCandidate&) = default;
};

// Great-circle distance between two points in degrees.
[[nodiscard]] double distance_miles(double latitude1, double longitude1, double latitude2,
                                    double longitude2);

// The zone for the two distances; the Los Angeles limits are tested first.
[[nodiscard]] StudioZone studio_zone(double los_angeles_miles, double new_york_miles);

// Coordinates when the latitude is beyond ±90, the longitude beyond ±180
// or either is not a number.
[[nodiscard]] std::expected<StudioZoneResult, GeoError> check_studio_zone(double latitude,
                                                                          double longitude);

// The `count` hospitals of `table` nearest the point, nearest first; equal
// distances keep table order. The coordinates are checked first.
[[nodiscard]] std::expected<std::vector<HospitalCandidate>, GeoError> find_nearest_hospitals(
    const HospitalTable& table, double latitude, double longitude, std::uint32_t count);

// The same over the built-in table: Coordinates before the table is
// touched, then TableUnreadable when it failed to load.
[[nodiscard]] std::expected<std::vector<HospitalCandidate>, GeoError> find_nearest_hospitals(
    double latitude, double longitude, std::uint32_t count);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::StudioZone> {
  static constexpr std::string_view name = "StudioZone";
  static constexpr std::string_view module = "kelvo_core::rules::geo";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::StudioZone, KELVO_STUDIO_ZONE);
};
#undef KELVO_STUDIO_ZONE

template <>
struct kelvo::json::Describe<kelvo::StudioZoneResult> {
  static constexpr std::string_view name = "StudioZoneResult";
  static constexpr std::string_view module = "kelvo_core::rules::geo";
  static constexpr auto fields = std::tuple{
      field("zone", &StudioZoneResult::zone),
      field("los_angeles_distance_miles", &StudioZoneResult::los_angeles_distance_miles),
      field("new_york_distance_miles", &StudioZoneResult::new_york_distance_miles),
  };
};

template <>
struct kelvo::json::Describe<kelvo::HospitalCoverage> {
  static constexpr std::string_view name = "HospitalCoverage";
  static constexpr std::string_view module = "kelvo_core::rules::geo";
  static constexpr auto fields = std::tuple{
      field("cms_er_count", &HospitalCoverage::cms_er_count),
      field("geocoded_er_count", &HospitalCoverage::geocoded_er_count),
      field("unmatched_address_count", &HospitalCoverage::unmatched_address_count),
      field("notice", &HospitalCoverage::notice),
  };
};

template <>
struct kelvo::json::Describe<kelvo::HospitalCandidate> {
  static constexpr std::string_view name = "HospitalCandidate";
  static constexpr std::string_view module = "kelvo_core::rules::geo";
  static constexpr auto fields = std::tuple{
      field("name", &HospitalCandidate::name),
      field("address", &HospitalCandidate::address),
      field("city", &HospitalCandidate::city),
      field("state", &HospitalCandidate::state),
      field("phone", &HospitalCandidate::phone),
      field("lat", &HospitalCandidate::lat),
      field("lng", &HospitalCandidate::lng),
      field("distance_miles", &HospitalCandidate::distance_miles),
      field("disclaimer", &HospitalCandidate::disclaimer),
      field("coverage", &HospitalCandidate::coverage),
  };
};
