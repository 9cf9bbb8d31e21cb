#include "core/reports/gear_catalogue.hpp"

#include <algorithm>

namespace kelvo::reports {

const std::array<GearCatalogueRow, 20>& gear_catalogue() {
  static constexpr std::array<GearCatalogueRow, 20> rows{{
      {"led-panel-60", "60 W LED panel", 60, true},
      {"led-cob-120", "120 W COB LED", 120, true},
      {"led-cob-300", "300 W COB LED", 300, true},
      {"led-cob-600", "600 W COB LED", 600, true},
      {"tungsten-650", "650 W tungsten Fresnel", 650, true},
      {"tungsten-1000", "1 kW tungsten Fresnel", 1000, true},
      {"tungsten-2000", "2 kW tungsten Fresnel", 2000, true},
      {"led-cob-1200", "1200 W COB LED", 1200, true},
      {"tungsten-300", "300 W tungsten Fresnel", 300, true},
      {"tungsten-5000", "5 kW tungsten Fresnel", 5000, true},
      {"open-face-800", "800 W open face", 800, true},
      {"open-face-2000", "2 kW open face", 2000, true},
      {"hmi-575", "575 W HMI", 575, true},
      {"hmi-1200", "1.2 kW HMI", 1200, true},
      {"hmi-4000", "4 kW HMI", 4000, true},
      {"grip-floppy-4x4", "4x4 floppy", 0, false},
      {"grip-flag-18x24", "18x24 flag", 0, false},
      {"grip-frame-4x4", "4x4 diffusion frame", 0, false},
      {"grip-c-stand", "C-stand", 0, false},
      {"grip-apple-box", "Apple box", 0, false},
  }};
  return rows;
}

const GearCatalogueRow* find_gear_row(std::string_view fixture_id) {
  const auto& rows = gear_catalogue();
  const auto found =
      std::ranges::find_if(rows, [&](const GearCatalogueRow& row) { return row.id == fixture_id; });
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace kelvo::reports
