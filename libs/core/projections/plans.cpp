/*
 * Turns a snapshot's overheads into drawable plans, and such a plan back into an overhead record.
 * for_scenes filters the overheads by scene and scale, then project_plan passes the stored nodes
 * to plans::node one by one and attaches the power figures. as_overhead goes the other way and
 * writes the property keys that plans::node reads, so its nodes project to equal nodes again. Both
 * directions go through the same table of kind texts, and no state is kept between calls.
 */
#include "core/projections/plans.hpp"

#include "core/json/json.hpp"
#include "core/reports/power.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvo::projection {
namespace {

// In enumerator order, so a kind's value is its index.
constexpr std::array<std::string_view, 11> kind_texts = {
    "wall",       "furniture", "window", "counter", "cast_move", "camera_move",
    "door_swing", "camera",    "cast",   "light",   "practical",
};

// The line kinds are the enumerators up to and including this one, so a new line kind must be
// placed before it or become it. DoorSwing (6) needs points, Camera (7) does not.
constexpr auto last_line_kind = PlanNodeKind::DoorSwing;

// Infinity would pass the comparison alone, hence the separate finite check.
bool finite_positive(double value) { return std::isfinite(value) && value > 0.0; }

// Reads 90 and 90.0 alike. A missing key, null or text such as "90" gives none rather than 0,
// which would be a real angle.
std::optional<double> finite_number(const json::Value& properties, std::string_view key) {
  const json::Value* value = properties.find(key);
  if (value == nullptr) return std::nullopt;
  double number = 0;
  if (value->is_f64()) {
    number = value->as_f64();
  } else if (value->is_u64()) {
    number = static_cast<double>(value->as_u64());
  } else if (value->is_i64()) {
    number = static_cast<double>(value->as_i64());
  } else {
    return std::nullopt;
  }
  // Only the floating-point branch can fail here, as any 64-bit integer converts to a finite
  // double.
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// All or nothing: one unreadable or non-finite point rejects the whole outline, as leaving it out
// would change the shape.
std::optional<std::vector<ProjectedPoint>> outline(const json::Value& properties) {
  const json::Value* value = properties.find("points");
  if (value == nullptr || !value->is_array()) return std::nullopt;
  auto points = json::from_value<std::vector<ProjectedPoint>>(*value);
  if (!points || points->size() < 2) return std::nullopt;
  const auto finite = [](const ProjectedPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
  };
  if (!std::ranges::all_of(*points, finite)) return std::nullopt;
  // Moved because returning *points as it is would copy the vector.
  return std::move(*points);
}

// Uses the first entry of the report for this overhead. An entry without circuits still gives a
// power block, with an empty list; only an empty report gives none.
std::optional<ProjectedPower> power_of(const ProjectSnapshot& snapshot,
                                       std::string_view overhead_id) {
  const std::vector<reports::OverheadPower> report = reports::overhead_power(snapshot, overhead_id);
  if (report.empty()) return std::nullopt;
  const reports::OverheadPower& first = report.front();
  ProjectedPower power{.voltage = first.voltage, .unassigned_watts = first.unassigned_watts};
  for (const reports::PowerCircuit& circuit : first.circuits) {
    power.circuits.push_back({.id = circuit.id,
                              .breaker_amps = circuit.breaker_amps,
                              .watts = circuit.watts,
                              .amps = circuit.amps,
                              .overloaded = circuit.overloaded});
  }
  return power;
}

// Copies the scale values unchecked, so for_scenes has to test them before calling this.
ProjectedPlan project_plan(const ProjectSnapshot& snapshot, std::string_view id,
                           const Overhead& overhead) {
  ProjectedPlan plan{.id = std::string(id),
                     .scene_id = overhead.scene_id,
                     .name = overhead.name,
                     .px_per_foot = overhead.px_per_foot,
                     .grid_width_feet = overhead.grid_width_feet,
                     .grid_height_feet = overhead.grid_height_feet};
  if (const auto north = snapshot.overhead_north_angle(id); north && std::isfinite(*north))
    plan.north_angle = north;
  for (const auto& [node_id, node] : overhead.nodes) {
    if (auto projected = plans::node(node_id, node)) plan.nodes.push_back(std::move(*projected));
  }
  // Worked out from the snapshot, not from plan.nodes, so a node dropped above does not alter the
  // figures.
  plan.power = power_of(snapshot, id);
  return plan;
}

// None becomes a JSON null, which plans::node reads back as absent.
json::Value optional_value(const auto& value) {
  return value ? json::Value(*value) : json::Value();
}

}  // namespace

// The index is not checked: kind must be one of the declared enumerators.
std::string_view kind_text(PlanNodeKind kind) { return kind_texts[static_cast<std::size_t>(kind)]; }

std::optional<PlanNodeKind> plan_node_kind(std::string_view text) {
  const auto found = std::ranges::find(kind_texts, text);
  if (found == kind_texts.end()) return std::nullopt;
  return static_cast<PlanNodeKind>(found - kind_texts.begin());
}

bool is_drawn_from_points(PlanNodeKind kind) { return kind <= last_line_kind; }

Overhead ProjectedPlan::as_overhead() const {
  Overhead overhead{.scene_id = scene_id,
                    .name = name,
                    .px_per_foot = px_per_foot,
                    .grid_width_feet = grid_width_feet,
                    .grid_height_feet = grid_height_feet};
  for (const ProjectedPlanNode& node : nodes) {
    json::Value::Object properties;
    // Written for every kind; nodes not drawn from points get an empty array.
    properties.emplace("points", json::to_value(node.points));
    properties.emplace("label", optional_value(node.label));
    properties.emplace("angle_deg", optional_value(node.angle_deg));
    properties.emplace("fov_deg", optional_value(node.fov_deg));
    overhead.nodes.emplace(node.id, OverheadNode{.kind = std::string(kind_text(node.kind)),
                                                 .x = node.x,
                                                 .y = node.y,
                                                 .properties = std::move(properties)});
  }
  return overhead;
}

namespace plans {

// A bad position, kind or outline costs the whole node, while a bad optional property costs only
// itself: a light whose label is the number 5 is still drawn, unlabelled.
std::optional<ProjectedPlanNode> node(std::string_view node_id, const OverheadNode& node) {
  if (!std::isfinite(node.x) || !std::isfinite(node.y)) return std::nullopt;
  const std::optional<PlanNodeKind> kind = plan_node_kind(node.kind);
  if (!kind) return std::nullopt;
  ProjectedPlanNode result{.id = std::string(node_id), .kind = *kind, .x = node.x, .y = node.y};
  // For the other kinds a stored "points" value is never looked at, so even plain text there does
  // not drop the node.
  if (is_drawn_from_points(*kind)) {
    auto points = outline(node.properties);
    if (!points) return std::nullopt;
    result.points = std::move(*points);
  }
  if (const json::Value* label = node.properties.find("label");
      label != nullptr && label->is_string()) {
    result.label = label->as_string();
  }
  result.angle_deg = finite_number(node.properties, "angle_deg");
  result.fov_deg = finite_number(node.properties, "fov_deg");
  return result;
}

// A plan appears once even if its scene is listed twice, since any_of only asks for a match.
std::vector<ProjectedPlan> for_scenes(const ProjectSnapshot& snapshot,
                                      std::span<const SceneRef> scenes) {
  std::vector<ProjectedPlan> result;
  for (const auto& [id, overhead] : snapshot.overheads) {
    const bool on_day =
        std::ranges::any_of(scenes, [&](const SceneRef& s) { return s.id == overhead.scene_id; });
    if (!on_day || !finite_positive(overhead.px_per_foot) ||
        !finite_positive(overhead.grid_width_feet) || !finite_positive(overhead.grid_height_feet)) {
      continue;
    }
    result.push_back(project_plan(snapshot, id, overhead));
  }
  return result;
}

}  // namespace plans
}  // namespace kelvo::projection
