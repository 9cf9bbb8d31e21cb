/*
 * Reads the nodes of an overhead plan for two separate results. diagram sorts them by kind into
 * paths and markers and stops at the first bad path; circuits_of ignores the kind, takes the nodes
 * that have watts and groups them under the power report's circuits. power fetches that report and
 * passes it to circuits_of, while render_overhead_svg draws what diagram returns. Both results
 * name a node through label_of, so a light's label in the drawing matches its entry in the load
 * list, apart from an added count.
 */
#include "pdf/project/dp/plan.hpp"

#include "core/reports/node_properties.hpp"
#include "core/text/white_space.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace kelvo::pdf::dp {
namespace {

using overhead_svg::MarkerKind;
using overhead_svg::PathKind;

// A JSON number may be held as an unsigned, signed or floating value, so each form is tried. A
// null pointer and a value that is no number, such as the string "12", both give nullopt, which
// lets callers pass the result of find directly.
std::optional<double> number(const json::Value* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_u64()) return static_cast<double>(value->as_u64());
  if (value->is_i64()) return static_cast<double>(value->as_i64());
  if (value->is_f64()) return value->as_f64();
  return std::nullopt;
}

std::optional<PathKind> path_kind(std::string_view kind) {
  // Built once, on the first call; the keys view string literals, so they stay valid.
  static const std::map<std::string_view, PathKind> kinds{
      {"wall", PathKind::Wall},           {"furniture", PathKind::Furniture},
      {"window", PathKind::Window},       {"counter", PathKind::Counter},
      {"cast_move", PathKind::CastMove},  {"camera_move", PathKind::CameraMove},
      {"door_swing", PathKind::DoorSwing}};
  const auto found = kinds.find(kind);
  if (found == kinds.end()) return std::nullopt;
  return found->second;
}

std::optional<MarkerKind> marker_kind(std::string_view kind, const json::Value& properties) {
  if (kind == "cast") return MarkerKind::Cast;
  if (kind == "light") return MarkerKind::Light;
  if (kind == "practical") return MarkerKind::Practical;
  // Any numeric fov_deg, 0 included, makes a Camera. Without one the node becomes a CameraIcon,
  // and diagram sets its fov_deg to 0.
  if (kind == "camera")
    return number(properties.find("fov_deg")) ? MarkerKind::Camera : MarkerKind::CameraIcon;
  return std::nullopt;
}

// The node's "label" when it is not blank, kept as written; else its id.
std::string label_of(const std::string& node_id, const json::Value& properties) {
  const std::string* label = kelvo::reports::string_property(properties, "label");
  return label != nullptr && !text::is_blank(*label) ? *label : node_id;
}

// One unreadable point rejects the whole path, since dropping it would change the drawn shape. An
// empty array passes the loop and fails on the count instead.
std::expected<std::vector<overhead_svg::Point>, PdfError> points_of(const std::string& node_id,
                                                                    const json::Value& properties) {
  const json::Value* points = properties.find("points");
  const auto invalid = [&] {
    return std::unexpected(data_error(fmt::format("overhead path {} has invalid points", node_id)));
  };
  if (points == nullptr || !points->is_array()) return invalid();
  std::vector<overhead_svg::Point> out;
  for (const json::Value& value : points->as_array()) {
    auto point = read_point(value);
    if (!point) return invalid();
    out.push_back(*point);
  }
  if (out.size() < 2) {
    return std::unexpected(
        data_error(fmt::format("overhead path {} needs at least two points", node_id)));
  }
  return out;
}

}  // namespace

std::expected<overhead_svg::Point, std::string> read_point(const json::Value& value) {
  // find is called on objects only; any other value leaves both numbers empty and ends in the
  // error below.
  const auto x = value.is_object() ? number(value.find("x")) : std::nullopt;
  const auto y = value.is_object() ? number(value.find("y")) : std::nullopt;
  if (!x || !y) return std::unexpected(std::string("a point needs the numbers x and y"));
  return overhead_svg::Point{.x = *x, .y = *y};
}

std::expected<overhead_svg::Diagram, PdfError> diagram(const Overhead& overhead) {
  overhead_svg::Diagram out{.name = overhead.name,
                            .width_feet = overhead.grid_width_feet,
                            .height_feet = overhead.grid_height_feet,
                            .paths = {},
                            .markers = {}};
  for (const auto& [id, node] : overhead.nodes) {
    // Paths are tried first and take their position from their points alone; the node's own x and
    // y serve markers. A kind known to neither lookup is skipped without an error.
    if (const auto kind = path_kind(node.kind)) {
      auto points = points_of(id, node.properties);
      if (!points) return std::unexpected(points.error());
      out.paths.push_back({.points = std::move(*points), .kind = *kind});
      continue;
    }
    const auto kind = marker_kind(node.kind, node.properties);
    if (!kind) continue;
    out.markers.push_back({.kind = *kind,
                           .angle_deg = number(node.properties.find("angle_deg")).value_or(0),
                           .fov_deg = number(node.properties.find("fov_deg")).value_or(0),
                           .label = label_of(id, node.properties),
                           .position = {.x = node.x, .y = node.y}});
  }
  return out;
}

// Works in two steps: fixtures are collected by circuit name, then each circuit of the report
// takes its group out of the map. Whatever remains becomes unassigned, so each fixture lands in
// exactly one list.
PlanPower circuits_of(const Overhead& overhead, const kelvo::reports::OverheadPower& report) {
  std::map<std::string, std::vector<reports::Fixture>, std::less<>> by_circuit;
  for (const auto& [id, node] : overhead.nodes) {
    // The power report's own rule, so the packet adds up to the report.
    const auto unit_watts = kelvo::reports::node_watts(node.properties);
    if (!unit_watts) continue;
    const std::uint32_t count = kelvo::reports::node_count(node.properties);
    // Multiplied in 64 bits and capped, because a Fixture holds 32: 3,000,000 W × 2,000 is
    // 6,000,000,000 and is stored as 4,294,967,295 instead of wrapping round.
    const auto watts = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        std::uint64_t{*unit_watts} * count, std::numeric_limits<std::uint32_t>::max()));
    std::string label = label_of(id, node.properties);
    if (count > 1) label = fmt::format("{} ×{}", label, count);
    const std::string* circuit = kelvo::reports::string_property(node.properties, "circuit");
    // A missing circuit and a blank one share the empty key, and " A " joins "A".
    const std::string_view key =
        circuit != nullptr ? text::trim_white_space(*circuit) : std::string_view{};
    by_circuit[std::string(key)].push_back({.label = std::move(label), .watts = watts});
  }

  PlanPower out{.circuits = {}, .unassigned = {}, .high_voltage = report.voltage == 230};
  for (const auto& circuit : report.circuits) {
    // extract gives an empty handle when no fixture names the circuit; the circuit is still
    // listed, with no fixtures. The breaker is stored as a code, 1 for 20 A and 0 otherwise, which
    // dp_packet_view turns back into amperes.
    auto fixtures = by_circuit.extract(circuit.id);
    out.circuits.push_back(
        {.id = circuit.id,
         .label = {},
         .fixtures = fixtures ? std::move(fixtures.mapped()) : std::vector<reports::Fixture>{},
         .breaker = static_cast<std::uint8_t>(circuit.breaker_amps == 20)});
  }
  // Those on no circuit first (the empty key sorts first), then those of
  // circuits the report does not have.
  for (auto& [key, fixtures] : by_circuit)
    out.unassigned.insert(out.unassigned.end(), fixtures.begin(), fixtures.end());
  return out;
}

// overhead must be the plan that overhead_id names: the circuits come from the snapshot by id, the
// fixtures from overhead itself.
std::expected<PlanPower, PdfError> power(const ProjectSnapshot& snapshot,
                                         std::string_view overhead_id, const Overhead& overhead) {
  const auto report = kelvo::reports::overhead_power(snapshot, overhead_id);
  if (report.empty())
    return std::unexpected(data_error(fmt::format("overhead {} was not found", overhead_id)));
  return circuits_of(overhead, report.front());
}

std::expected<std::string, PdfError> render_overhead_svg(const Overhead& overhead,
                                                         std::optional<double> north_angle) {
  auto drawing = diagram(overhead);
  if (!drawing) return std::unexpected(drawing.error());
  std::optional<overhead_svg::Compass> compass;
  if (north_angle) compass = overhead_svg::Compass{.north_deg = *north_angle};
  // Passes 0 as the smallest scale, where the packet asks for 12.
  return overhead_svg::svg_at_scale(*drawing, compass, 0);
}

}  // namespace kelvo::pdf::dp
