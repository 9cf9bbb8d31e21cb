// The overhead plans of a day's scenes as the set pack draws them: only
// plans with a positive, finite scale; only nodes of a known kind at a
// finite position, line kinds with at least two finite points; of the free
// node properties only the label, angle and field of view. Each plan
// carries its power circuits. Anything unusable is left out, never an
// error. Pure functions over a snapshot; safe from any thread while it is
// unchanged.
#pragma once

#include "core/json/record.hpp"
#include "core/model/overhead.hpp"
#include "core/projections/access.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::projection {

// A point of a node's outline, in the node's units. Read from an object
// with the numbers "x" and "y" (other keys ignored) or from [x, y].
struct ProjectedPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ProjectedPoint&, const ProjectedPoint&) = default;
};

// Named by the node kind texts, lower case; the first seven are drawn from
// their points.
enum class PlanNodeKind : std::uint8_t {
  Wall = 0,
  Furniture = 1,
  Window = 2,
  Counter = 3,
  CastMove = 4,
  CameraMove = 5,
  DoorSwing = 6,
  Camera = 7,
  Cast = 8,
  Light = 9,
  Practical = 10,
};

// "wall", "furniture", ... "practical".
[[nodiscard]] std::string_view kind_text(PlanNodeKind kind);
// The kind this exact text names; none for any other text ("Wall" too).
[[nodiscard]] std::optional<PlanNodeKind> plan_node_kind(std::string_view text);
[[nodiscard]] bool is_drawn_from_points(PlanNodeKind kind);

struct ProjectedPlanNode {
  std::string id = {};
  PlanNodeKind kind = PlanNodeKind::Wall;
  double x = 0;  // finite
  double y = 0;
  std::vector<ProjectedPoint> points = {};  // line kinds: two or more, finite; others: empty
  std::optional<std::string> label = {};
  std::optional<double> angle_deg = {};  // finite when present
  std::optional<double> fov_deg = {};
  friend bool operator==(const ProjectedPlanNode&, const ProjectedPlanNode&) = default;
};

struct ProjectedCircuit {
  std::string id = {};  // shown as the circuit's name
  std::uint32_t breaker_amps = 0;
  std::uint64_t watts = 0;
  double amps = 0.0;
  bool overloaded = false;
  friend bool operator==(const ProjectedCircuit&, const ProjectedCircuit&) = default;
};

struct ProjectedPower {
  std::uint32_t voltage = 0;                    // 120 or 230
  std::vector<ProjectedCircuit> circuits = {};  // the power report's order
  std::uint64_t unassigned_watts = 0;
  friend bool operator==(const ProjectedPower&, const ProjectedPower&) = default;
};

struct ProjectedPlan {
  std::string id = {};
  std::string scene_id = {};
  std::string name = {};
  std::optional<double> north_angle = {};  // degrees, finite, when calibrated
  double px_per_foot = 0;                  // the three scale values finite and positive
  double grid_width_feet = 0;
  double grid_height_feet = 0;
  std::vector<ProjectedPlanNode> nodes = {};  // node-id order
  std::optional<ProjectedPower> power = {};

  // A plan record the drawer can draw: no underlay, and per node exactly
  // the properties "points", "label", "angle_deg" and "fov_deg" (null when
  // absent). The north angle is not part of it.
  [[nodiscard]] Overhead as_overhead() const;

  friend bool operator==(const ProjectedPlan&, const ProjectedPlan&) = default;
};

namespace plans {

// The plans whose scene is one of `scenes`, in the snapshot's plan order;
// empty without scenes.
[[nodiscard]] std::vector<ProjectedPlan> for_scenes(const ProjectSnapshot& snapshot,
                                                    std::span<const SceneRef> scenes);

// The drawable form of one node; none when it cannot be drawn.
[[nodiscard]] std::optional<ProjectedPlanNode> node(std::string_view node_id,
                                                    const OverheadNode& node);

}  // namespace plans
}  // namespace kelvo::projection

template <>
struct kelvo::json::Describe<kelvo::projection::ProjectedPoint> {
  static constexpr std::string_view name = "ProjectedPoint";
  static constexpr std::string_view module = "kelvo_core::projection::plans";
  static constexpr auto fields = std::tuple{
      field("x", &projection::ProjectedPoint::x),
      field("y", &projection::ProjectedPoint::y),
  };
};
