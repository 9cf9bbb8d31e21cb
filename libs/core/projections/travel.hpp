// A cast member's travel details for one shoot day, kept in the project
// settings under "set_pack_cast_travel" (person id, then shoot-day id). An
// object with no other keys, or a three-element array. Plain values.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::projection {

struct ProjectedTravel {
  std::optional<std::string> hotel_name = {};
  std::optional<std::string> hotel_address = {};
  std::optional<std::string> pickup_address = {};
  friend bool operator==(const ProjectedTravel&, const ProjectedTravel&) = default;
};

// The travel details stored for this person and day; none when a level is
// missing or the value does not read.
[[nodiscard]] std::optional<ProjectedTravel> stored_travel(const json::Value& settings,
                                                           std::string_view person_id,
                                                           std::string_view shoot_day_id);

}  // namespace kelvo::projection

template <>
struct kelvo::json::Describe<kelvo::projection::ProjectedTravel> {
  static constexpr std::string_view name = "ProjectedTravel";
  static constexpr std::string_view module = "kelvo_core::projection";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("hotel_name", &projection::ProjectedTravel::hotel_name),
      field("hotel_address", &projection::ProjectedTravel::hotel_address),
      field("pickup_address", &projection::ProjectedTravel::pickup_address),
  };
};
