// The built-in fixture and grip catalogue: 15 lights with their wattage,
// then 5 grip items (no wattage), in the order the interface lists them.
// Fixture ids on overhead nodes are matched against it exactly.
// Constant data, safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvo::reports {

struct GearCatalogueRow {
  std::string_view id = {};
  std::string_view name = {};
  std::uint32_t watts = 0;  // 0 for grip rows
  bool is_light = false;
  friend bool operator==(const GearCatalogueRow&, const GearCatalogueRow&) = default;
};

[[nodiscard]] const std::array<GearCatalogueRow, 20>& gear_catalogue();

// The row whose id equals `fixture_id` byte for byte.
[[nodiscard]] const GearCatalogueRow* find_gear_row(std::string_view fixture_id);

}  // namespace kelvo::reports
