/*
 * Turns the plan tables into stored overhead diagrams, one command per plan. append_overheads
 * calls overhead_of, which copies the grid size and sends each drawn line, camera, cast mark,
 * light and other node through one local helper into a map keyed by node id. The property builders
 * choose the JSON keys, and ids made by rule tie a diagram to its scene and shots.
 */
#include "store/sample/overheads.hpp"

#include "store/sample/ids.hpp"

#include <algorithm>

namespace kelvo::store::sample {
namespace {

// One scale for every plan: a grid 40 feet wide comes to 480 pixels.
constexpr double px_per_foot = 12.0;
constexpr std::int64_t breaker_amps = 20;

// Null when no performer has the number; otherwise a pointer into `cast`.
const CastRow* cast_numbered(std::span<const CastRow> cast, std::uint32_t number) {
  const auto row = std::find_if(cast.begin(), cast.end(),
                                [&](const CastRow& c) { return c.cast_num == number; });
  return row == cast.end() ? nullptr : &*row;
}

// Without a space find returns npos and substr keeps the whole name, so a one-word name is simply
// lowered.
std::string mark_id(const CastRow& row) {
  return ascii_lower(std::string_view(row.character).substr(0, row.character.find(' ')));
}

}  // namespace

json::Value cast_properties(std::uint32_t cast_num, std::string_view element_id) {
  return json::Value::Object{{"label", std::to_string(cast_num)},
                             {"element_id", std::string(element_id)}};
}

json::Value light_properties(const PlanLight& light) {
  json::Value::Object properties{
      {"label", light.label}, {"fixture_id", light.fixture_id}, {"angle_deg", light.angle_deg}};
  if (light.circuit) {
    properties.emplace("circuit", *light.circuit);
    properties.emplace("breaker_amps", breaker_amps);
  }
  return properties;
}

json::Value camera_properties(const PlanCamera& camera) {
  json::Value::Array shots;
  for (const std::string& code : camera.shots) shots.emplace_back(shot_id(code));
  return json::Value::Object{{"label", camera.label},
                             {"angle_deg", camera.angle_deg},
                             {"fov_deg", camera.fov_deg},
                             {"shot_ids", std::move(shots)}};
}

Overhead overhead_of(const OverheadPlan& plan, std::span<const CastRow> cast) {
  Overhead overhead{.scene_id = scene_id(plan.scene),
                    .name = plan.name,
                    .px_per_foot = px_per_foot,
                    .grid_width_feet = plan.grid_width,
                    .grid_height_feet = plan.grid_height};
  const auto add = [&](std::string id, std::string kind, double x, double y,
                       json::Value properties) {
    // emplace keeps the first node stored under an id and drops a later one, so ids must be unique
    // within a plan, the marks' ids included.
    overhead.nodes.emplace(
        std::move(id),
        OverheadNode{.kind = std::move(kind), .x = x, .y = y, .properties = std::move(properties)});
  };
  for (const PlanPolyline& line : plan.polylines) {
    json::Value::Array points;
    for (const PlanPoint& point : line.points)
      points.emplace_back(json::Value::Object{{"x", point.x}, {"y", point.y}});
    add(line.id, line.kind, 0.0, 0.0, json::Value::Object{{"points", std::move(points)}});
  }
  for (const PlanCamera& camera : plan.cameras)
    add(camera.id, "camera", camera.x, camera.y, camera_properties(camera));
  for (const PlanCastMark& mark : plan.cast_marks) {
    const CastRow* row = cast_numbered(cast, mark.cast_num);
    if (!row) continue;  // the content check refuses a mark without its performer
    add(mark_id(*row), "cast", mark.x, mark.y, cast_properties(mark.cast_num, row->element_id));
  }
  for (const PlanLight& light : plan.lights)
    add(light.id, "light", light.x, light.y, light_properties(light));
  // These properties are stored just as the table gives them, with no builder in between, so the
  // table itself must use the keys that readers expect.
  for (const PlanNode& node : plan.other_nodes)
    add(node.id, node.kind, node.x, node.y, node.properties);
  return overhead;
}

void append_overheads(std::vector<Command>& commands, std::span<const OverheadPlan> plans,
                      std::span<const CastRow> cast) {
  for (const OverheadPlan& plan : plans)
    commands.emplace_back(command::SetOverhead{.id = plan.id, .value = overhead_of(plan, cast)});
}

}  // namespace kelvo::store::sample
