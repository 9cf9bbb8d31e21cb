// A tag with the ids of its scene and element: the snapshot's form of the
// tags of a project (at most one per scene and element).
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/model/element.hpp"

#include <string>

namespace kelvo {

struct SceneTag {
  std::string scene_id = {};
  std::string element_id = {};
  Tag tag = {};
  friend bool operator==(const SceneTag&, const SceneTag&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::SceneTag> {
  static constexpr std::string_view name = "SceneTag";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("scene_id", &SceneTag::scene_id),
      field("element_id", &SceneTag::element_id),
      field("tag", &SceneTag::tag),
  };
};
