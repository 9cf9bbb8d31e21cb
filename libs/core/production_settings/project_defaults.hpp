// The production-wide defaults many outputs need: region preset (the
// project's own field), currency, mains voltage, default camera sensor and
// stripboard palette (settings keys "currency", "voltage",
// "default_sensor_id", "strip_palette"). Reading never fails and fills each
// unreadable setting with its default; writing checks the record first.
// Plain values; pure functions, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/production/project_info.hpp"
#include "core/rules/optics.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

#define KELVO_STRIP_PALETTE(X) X(Classic, "classic") X(Modern, "modern")
enum class StripPalette : std::uint8_t { KELVO_STRIP_PALETTE(KELVO_ENUMERATOR) };

struct ProjectDefaults {
  std::string region_preset = {};
  std::string currency = {};  // three ASCII capital letters
  std::uint16_t voltage = 0;  // 120 or 230
  std::optional<Sensor> default_sensor_id = {};
  StripPalette strip_palette = StripPalette::Classic;
  friend bool operator==(const ProjectDefaults&, const ProjectDefaults&) = default;
};

enum class ProjectDefaultsError : std::uint8_t {
  BlankRegion,
  BadCurrency,
  BadVoltage,
  SettingsNotObject,
};

[[nodiscard]] std::string_view to_string(ProjectDefaultsError error);

// The defaults of `settings` with `region_preset` copied unchecked: currency
// "USD" unless three ASCII capitals are stored, voltage 230 only for the
// whole number 230 (else 120), no sensor, palette Classic.
[[nodiscard]] ProjectDefaults project_defaults(const json::Value& settings,
                                               std::string_view region_preset);
[[nodiscard]] ProjectDefaults project_defaults(const ProjectInfo& info);

// Refuses a blank region preset, then a currency that is not three ASCII
// capitals, then a voltage other than 120 or 230; then stores the four keys
// and the region preset as given (untrimmed). On a refusal `details` is
// unchanged.
[[nodiscard]] std::expected<void, ProjectDefaultsError> set_defaults(
    ProjectDetails& details, const ProjectDefaults& defaults);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::StripPalette> {
  static constexpr std::string_view name = "StripPalette";
  static constexpr std::string_view module = "kelvo_core::production_settings";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::StripPalette, KELVO_STRIP_PALETTE);
};
#undef KELVO_STRIP_PALETTE

template <>
struct kelvo::json::Describe<kelvo::ProjectDefaults> {
  static constexpr std::string_view name = "ProjectDefaults";
  static constexpr std::string_view module = "kelvo_core::production_settings";
  static constexpr auto fields = std::tuple{
      field("region_preset", &ProjectDefaults::region_preset),
      field("currency", &ProjectDefaults::currency),
      field("voltage", &ProjectDefaults::voltage),
      field("default_sensor_id", &ProjectDefaults::default_sensor_id),
      field("strip_palette", &ProjectDefaults::strip_palette),
  };
};
