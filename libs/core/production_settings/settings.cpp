#include "core/production_settings/settings.hpp"

#include "core/validation/refusal.hpp"

#include <string>
#include <utility>

namespace kelvo {

bool set_setting(json::Value& settings, std::string_view key, json::Value value) {
  if (settings.is_null()) settings = json::Value::Object{};
  if (!settings.is_object()) return false;
  settings.as_object().insert_or_assign(std::string(key), std::move(value));
  return true;
}

const json::Value* setting(const json::Value& settings, std::string_view key) {
  const json::Value* value = settings.find(key);
  return value != nullptr && !value->is_null() ? value : nullptr;
}

std::string_view to_string(SettingsError error) {
  switch (error) {
    case SettingsError::NotAnObject:
      return to_string(Refusal::SettingsNotObject);
  }
  return {};
}

}  // namespace kelvo
