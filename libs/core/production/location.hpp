// A shooting location: address, coordinates, parking and base camp, the
// nearest emergency hospital, the fixed UTC offset of the local clock, permit
// notes and the assets that are scout photos of the place. The location's id
// travels beside the record; shoot days, scenes and call sheets name it.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct Location {
  std::string name = {};
  std::string address = {};
  std::optional<double> lat = {};  // degrees, north positive
  std::optional<double> lng = {};  // degrees, east positive
  std::string parking_notes = {};
  std::string basecamp = {};
  // The hospital is complete only when name, address and phone are present
  // and not blank.
  std::optional<std::string> hospital_name = {};
  std::optional<std::string> hospital_address = {};
  std::optional<std::string> hospital_phone = {};
  std::optional<std::string> hospital_hours = {};
  std::optional<std::uint32_t> hospital_drive_minutes = {};
  std::optional<std::int16_t> utc_offset_minutes = {};  // east of UTC; stored within +-1439
  std::string permit_notes = {};
  std::vector<std::string> scout_asset_ids = {};  // in the order they were added
  friend bool operator==(const Location&, const Location&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Location> {
  static constexpr std::string_view name = "Location";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("name", &Location::name),
      field("address", &Location::address),
      field("lat", &Location::lat),
      field("lng", &Location::lng),
      field("parking_notes", &Location::parking_notes),
      field("basecamp", &Location::basecamp),
      field("hospital_name", &Location::hospital_name),
      field("hospital_address", &Location::hospital_address),
      field("hospital_phone", &Location::hospital_phone),
      field("hospital_hours", &Location::hospital_hours).with_default(),
      field("hospital_drive_minutes", &Location::hospital_drive_minutes).with_default(),
      field("utc_offset_minutes", &Location::utc_offset_minutes)
          .with_default()
          .documented(" Fixed offset east of UTC, including any daylight saving adjustment."),
      field("permit_notes", &Location::permit_notes),
      field("scout_asset_ids", &Location::scout_asset_ids).with_default(),
  };
};
