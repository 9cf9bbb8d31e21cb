#include "core/production_settings/project_defaults.hpp"

#include "core/json/json.hpp"
#include "core/production_settings/settings.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>

namespace kelvo {
namespace {

constexpr std::string_view default_currency = "USD";
constexpr std::uint16_t standard_voltage = 120;
constexpr std::uint16_t high_voltage = 230;

[[nodiscard]] bool is_currency_code(std::string_view code) {
  return code.size() == 3 && std::ranges::all_of(code, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A stored enumeration in its text or one-member object form, or none.
template <class E>
[[nodiscard]] std::optional<E> stored_enum(const json::Value& settings, std::string_view key) {
  const json::Value* value = setting(settings, key);
  if (value == nullptr || !(value->is_string() || value->is_object())) return std::nullopt;
  const auto read = json::from_value<E>(*value);
  return read ? std::optional(*read) : std::nullopt;
}

}  // namespace

std::string_view to_string(ProjectDefaultsError error) {
  switch (error) {
    case ProjectDefaultsError::BlankRegion:
      return "Choose a region preset.";
    case ProjectDefaultsError::BadCurrency:
      return "Choose a three-letter uppercase currency code.";
    case ProjectDefaultsError::BadVoltage:
      return "Choose 120 V or 230 V for the project.";
    case ProjectDefaultsError::SettingsNotObject:
      return to_string(SettingsError::NotAnObject);
  }
  return {};
}

ProjectDefaults project_defaults(const json::Value& settings, std::string_view region_preset) {
  ProjectDefaults defaults{.region_preset = std::string(region_preset),
                           .currency = std::string(default_currency),
                           .voltage = standard_voltage};
  if (const json::Value* currency = setting(settings, "currency");
      currency != nullptr && currency->is_string() && is_currency_code(currency->as_string())) {
    defaults.currency = currency->as_string();
  }
  // Only the whole number: 230.0 and "230" stay at the standard voltage.
  if (const json::Value* voltage = setting(settings, "voltage");
      voltage != nullptr && voltage->is_u64() && voltage->as_u64() == high_voltage) {
    defaults.voltage = high_voltage;
  }
  defaults.default_sensor_id = stored_enum<Sensor>(settings, "default_sensor_id");
  defaults.strip_palette =
      stored_enum<StripPalette>(settings, "strip_palette").value_or(StripPalette::Classic);
  return defaults;
}

ProjectDefaults project_defaults(const ProjectInfo& info) {
  return project_defaults(info.settings, info.region_preset);
}

std::expected<void, ProjectDefaultsError> set_defaults(ProjectDetails& details,
                                                       const ProjectDefaults& defaults) {
  if (text::is_blank(defaults.region_preset)) {
    return std::unexpected(ProjectDefaultsError::BlankRegion);
  }
  if (!is_currency_code(defaults.currency))
    return std::unexpected(ProjectDefaultsError::BadCurrency);
  if (defaults.voltage != standard_voltage && defaults.voltage != high_voltage) {
    return std::unexpected(ProjectDefaultsError::BadVoltage);
  }
  json::Value& settings = details.settings;
  if (!set_setting(settings, "currency", defaults.currency)) {
    return std::unexpected(ProjectDefaultsError::SettingsNotObject);
  }
  // Once the first key is stored the object exists, so the rest cannot fail.
  static_cast<void>(set_setting(settings, "voltage", std::uint32_t{defaults.voltage}));
  const json::Value sensor =
      defaults.default_sensor_id ? json::to_value(*defaults.default_sensor_id) : json::Value();
  static_cast<void>(set_setting(settings, "default_sensor_id", sensor));
  static_cast<void>(set_setting(settings, "strip_palette", json::to_value(defaults.strip_palette)));
  details.region_preset = defaults.region_preset;
  return {};
}

}  // namespace kelvo
