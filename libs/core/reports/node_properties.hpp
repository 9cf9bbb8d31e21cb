// Typed reads of an overhead node's free "properties" object; a missing
// key, a value of another type, or properties that are not an object read
// as none. Pure.
#pragma once

#include "core/json/value.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::reports {

// A non-negative whole JSON number that fits 32 bits.
[[nodiscard]] inline std::optional<std::uint32_t> u32_property(const json::Value& properties,
                                                               std::string_view key) {
  const json::Value* value = properties.find(key);
  if (value == nullptr || !value->is_u64() ||
      value->as_u64() > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value->as_u64());
}

[[nodiscard]] inline const std::string* string_property(const json::Value& properties,
                                                        std::string_view key) {
  const json::Value* value = properties.find(key);
  return value != nullptr && value->is_string() ? &value->as_string() : nullptr;
}

[[nodiscard]] inline bool true_property(const json::Value& properties, std::string_view key) {
  const json::Value* value = properties.find(key);
  return value != nullptr && value->is_bool() && value->as_bool();
}

// A node's count: 0, absent or not a whole number counts once.
[[nodiscard]] inline std::uint32_t node_count(const json::Value& properties) {
  const std::uint32_t count = u32_property(properties, "quantity").value_or(1);
  return count == 0 ? 1 : count;
}

}  // namespace kelvo::reports
