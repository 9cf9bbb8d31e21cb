// Overhead plans: a scaled top-down floor plan of one scene's set with its
// nodes (cameras, lights, marks, walls...). Node ids are the keys of the
// plan's node map, ascending byte order. Checks of finite, positive measures
// and of ids belong to the edits, not to these records.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"

#include <map>
#include <optional>
#include <string>

namespace kelvo {

struct OverheadNode {
  std::string kind = {};  // free text; the editor and reports give it meaning
  double x = 0;           // feet from the plan's left edge
  double y = 0;           // feet from the plan's top edge
  json::Value properties = {};
  friend bool operator==(const OverheadNode&, const OverheadNode&) = default;
};

struct Overhead {
  std::string scene_id = {};
  std::string name = {};
  std::optional<std::string> underlay_asset_id = {};  // floor-plan reference image
  double px_per_foot = 0;
  double grid_width_feet = 0;
  double grid_height_feet = 0;
  std::map<std::string, OverheadNode> nodes = {};
  friend bool operator==(const Overhead&, const Overhead&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::OverheadNode> {
  static constexpr std::string_view name = "OverheadNode";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("kind", &OverheadNode::kind),
      field("x", &OverheadNode::x),
      field("y", &OverheadNode::y),
      field("properties", &OverheadNode::properties),
  };
};

template <>
struct kelvo::json::Describe<kelvo::Overhead> {
  static constexpr std::string_view name = "Overhead";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("scene_id", &Overhead::scene_id),
      field("name", &Overhead::name),
      field("underlay_asset_id", &Overhead::underlay_asset_id),
      field("px_per_foot", &Overhead::px_per_foot),
      field("grid_width_feet", &Overhead::grid_width_feet),
      field("grid_height_feet", &Overhead::grid_height_feet),
      field("nodes", &Overhead::nodes),
  };
};
