// The built-in table of emergency hospitals for call sheets: one zlib
// stream of compact JSON inside the program, decoded once per process on
// first use and then shared read-only.
//
// The JSON is one object with "cms_er_count", "unmatched_address_count",
// "source" and "records" (each required, once; other keys are skipped);
// each record is an array of name, address, city, state, phone (or null),
// latitude and longitude. A table is accepted only when its source is
// "CMS + Census TIGER/Line" and the unmatched count plus the records make
// up the CMS count. The stream may inflate to at most 1,000,000 bytes.
//
// `hospitals()` is safe from any thread; concurrent first calls wait for
// the one load and all see its outcome.
#pragma once

#include "core/json/record.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

enum class GeoError : std::uint8_t {
  Coordinates,      // latitude or longitude out of range, or not a number
  TableUnreadable,  // the built-in hospital table failed to load
};

// "Latitude and longitude must be valid coordinates in degrees." or "The
// offline CMS hospital table could not be read."
[[nodiscard]] std::string_view to_string(GeoError error);

struct Hospital {
  std::string name = {};
  std::string address = {};
  std::string city = {};
  std::string state = {};  // two-letter code
  std::optional<std::string> phone = {};
  double latitude = 0.0;
  double longitude = 0.0;
  friend bool operator==(const Hospital&, const Hospital&) = default;
};

struct HospitalTable {
  std::uint32_t cms_er_count = 0;             // emergency hospitals in the source list
  std::uint32_t unmatched_address_count = 0;  // left out: no map position for the address
  std::string source = {};
  std::vector<Hospital> records = {};  // in table order
  friend bool operator==(const HospitalTable&, const HospitalTable&) = default;
};

inline constexpr std::size_t hospital_table_inflated_limit = 1'000'000;
inline constexpr std::string_view hospital_table_source = "CMS + Census TIGER/Line";

// Inflates, parses and checks one table stream. TableUnreadable for a
// damaged or over-long stream, JSON that does not read as a table, a
// source of another name or counts that do not add up.
[[nodiscard]] std::expected<HospitalTable, GeoError> decode_hospital_table(std::string_view stream);

// The built-in table, or the error of its first load, for the life of the
// process.
[[nodiscard]] const std::expected<HospitalTable, GeoError>& hospitals();

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Hospital> {
  static constexpr std::string_view name = "Hospital";
  static constexpr std::string_view module = "kelvo_core::rules::geo";
  static constexpr auto fields = std::tuple{
      field("name", &Hospital::name),           field("address", &Hospital::address),
      field("city", &Hospital::city),           field("state", &Hospital::state),
      field("phone", &Hospital::phone),         field("latitude", &Hospital::latitude),
      field("longitude", &Hospital::longitude),
  };
};

template <>
struct kelvo::json::Describe<kelvo::HospitalTable> {
  static constexpr std::string_view name = "HospitalTable";
  static constexpr std::string_view module = "kelvo_core::rules::geo";
  static constexpr auto fields = std::tuple{
      field("cms_er_count", &HospitalTable::cms_er_count),
      field("unmatched_address_count", &HospitalTable::unmatched_address_count),
      field("source", &HospitalTable::source),
      field("records", &HospitalTable::records),
  };
};
