// The project settings object: the free `settings` value of the project
// header, meant to be a JSON object of named settings. Null counts as an
// empty object; any other non-object value has no keys, so every typed
// reader gives its default and every setter refuses to write into it.
// Keys nobody reads stay untouched. Pure functions, safe from any thread.
#pragma once

#include "core/json/value.hpp"

#include <cstdint>
#include <string_view>

namespace kelvo {

// Stores `value` under `key`, replacing any earlier value whole; null
// settings become an object first. False, with `settings` unchanged and
// `value` discarded, when `settings` is neither null nor an object.
[[nodiscard]] bool set_setting(json::Value& settings, std::string_view key, json::Value value);

// The value under `key`; none when `settings` is not an object, the key is
// absent or its value is null, which every reader treats alike.
[[nodiscard]] const json::Value* setting(const json::Value& settings, std::string_view key);

// The one sentence every settings writer gives when there is no object to
// write into.
enum class SettingsError : std::uint8_t { NotAnObject };

// "Project settings must be an object."
[[nodiscard]] std::string_view to_string(SettingsError error);

}  // namespace kelvo
