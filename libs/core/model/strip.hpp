// Stripboard strips: a scene, a day break or a banner, placed on a shoot day
// (by its id) or in the boneyard, at a position within that list.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kelvo {

namespace strip_kind {
struct Scene {
  std::string scene_id = {};
  friend bool operator==(const Scene&, const Scene&) = default;
};
struct DayBreak {
  friend bool operator==(const DayBreak&, const DayBreak&) = default;
};
struct Banner {
  std::string label = {};
  std::optional<std::uint32_t> duration_minutes = {};  // 0 differs from none
  friend bool operator==(const Banner&, const Banner&) = default;
};
}  // namespace strip_kind

using StripKind = std::variant<strip_kind::Scene, strip_kind::DayBreak, strip_kind::Banner>;

struct StripItem {
  std::optional<std::string> day_id = {};  // none: the boneyard
  std::uint32_t position = 0;              // lower first within its day
  StripKind kind = {};
  friend bool operator==(const StripItem&, const StripItem&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::strip_kind::Scene> {
  static constexpr auto fields = std::tuple{field("scene_id", &strip_kind::Scene::scene_id)};
};

template <>
struct kelvo::json::Describe<kelvo::strip_kind::Banner> {
  static constexpr auto fields = std::tuple{
      field("label", &strip_kind::Banner::label),
      field("duration_minutes", &strip_kind::Banner::duration_minutes).with_default(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::StripKind> {
  static constexpr std::string_view name = "StripKind";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto variants = std::tuple{
      struct_variant<strip_kind::Scene>("Scene"),
      unit_variant<strip_kind::DayBreak>("DayBreak"),
      struct_variant<strip_kind::Banner>("Banner"),
  };
};

template <>
struct kelvo::json::Describe<kelvo::StripItem> {
  static constexpr std::string_view name = "StripItem";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("day_id", &StripItem::day_id),
      field("position", &StripItem::position),
      field("kind", &StripItem::kind),
  };
};
