/*
 * Turns the JSON of a room scan into an overhead diagram measured in feet. The byte count is
 * checked before the JSON is read; the resulting surfaces are then validated, traced as polylines
 * in metres and gathered by identifier. Conversion to feet waits until every surface has widened
 * the shared bounds, because each output coordinate is relative to the lowest corner of the whole
 * scan. Checks run in a fixed order and the first failure ends the work, so a scan with several
 * faults reports only one. Failure sentences are views of constants that live as long as the
 * program, so an error may outlast the scan.
 */
#include "parsers/roomplan/roomplan.hpp"

#include "core/json/json.hpp"
#include "core/text/white_space.hpp"
#include "core/validation/identifier.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>

namespace kelvo::json {

// Writes the flat form of sixteen numbers, which read accepts as well as the nested one.
void Codec<parsers::roomplan::Transform>::write(const parsers::roomplan::Transform& value,
                                                Sink& sink) {
  Codec<std::vector<double>>::write(std::vector<double>(value.m.begin(), value.m.end()), sink);
}

// On failure out may already hold some of the numbers, so callers must not use it then.
Status Codec<parsers::roomplan::Transform>::read(Deserializer& de,
                                                 parsers::roomplan::Transform& out) {
  // Read as free JSON, then matched against each form in turn, as an
  // untagged choice of the two is.
  Value value;
  if (auto read = Codec<Value>::read(de, value); !read) return read;
  // The JSON value keeps integers apart from floating numbers, so 1 and 1.0 arrive as different
  // kinds and both have to be accepted.
  const auto number = [](const Value& v) -> std::optional<double> {
    if (v.is_f64()) return v.as_f64();
    if (v.is_u64()) return static_cast<double>(v.as_u64());
    if (v.is_i64()) return static_cast<double>(v.as_i64());
    return std::nullopt;
  };
  const auto numbers = [&](const Value& v, std::size_t count, double* into) {
    if (!v.is_array() || v.as_array().size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const auto n = number(v.as_array()[i]);
      if (!n) return false;
      into[i] = *n;
    }
    return true;
  };
  // Inner array k fills m[4k] to m[4k + 3], so the inner arrays are columns. A fourth array of
  // [2,0,5,1] puts 2 in m[12] and 5 in m[14], the horizontal position.
  if (value.is_array() && value.as_array().size() == 4) {
    bool nested = true;
    for (std::size_t k = 0; k < 4 && nested; ++k) {
      nested = numbers(value.as_array()[k], 4, out.m.data() + 4 * k);
    }
    if (nested) return {};
  }
  if (numbers(value, 16, out.m.data())) return {};
  return std::unexpected(custom_error("data did not match any variant of untagged enum Transform"));
}

}  // namespace kelvo::json

namespace kelvo::parsers::roomplan {

namespace {

constexpr std::size_t max_bytes = 4 * 1024 * 1024;
constexpr std::size_t max_name_bytes = 256;
constexpr std::size_t max_surfaces = 2'048;
constexpr std::size_t max_identifier_bytes = 128;
// Needed beside the surface limit: 2,048 surfaces of 257 points each would come to 526,336.
constexpr std::size_t max_points = 32'768;
constexpr std::size_t max_segments = 256;
constexpr double metres_per_foot = 0.3048;
constexpr double max_dimension_metres = 100;
constexpr double max_matrix_entry = 100'000;
// Compared with squared lengths and dot products, so an axis may be only about 1% too long or too
// short.
constexpr double rigid_tolerance = 0.02;
constexpr double min_horizontal_span = 0.5;
constexpr double min_radius = 0.005;
constexpr double max_chord_error = 0.005;  // metres between a chord and its arc
constexpr double min_sweep = 0.0001;
constexpr double max_sweep = 6.283186307179586;  // a full turn and a millionth
constexpr double max_grid_feet = 500;
constexpr double max_canvas_width_px = 720;
constexpr double max_canvas_height_px = 480;
constexpr double max_px_per_foot = 24;

constexpr std::string_view name_message = "Choose a scene and a nonempty floor plan name.";
constexpr std::string_view count_message =
    "A RoomPlan scan must contain walls and at most 2,048 surfaces.";
constexpr std::string_view identifier_message = "RoomPlan contains an invalid surface identifier.";
constexpr std::string_view rigid_message =
    "RoomPlan contains invalid dimensions or a non-rigid transform.";
constexpr std::string_view span_message = "RoomPlan has a surface without a horizontal span.";
constexpr std::string_view unit_message = "RoomPlan contains an unsupported angle unit.";
constexpr std::string_view curve_message = "RoomPlan contains invalid curved wall measurements.";
constexpr std::string_view points_message =
    "This RoomPlan scan exceeds the floor plan point limit.";
constexpr std::string_view duplicate_message = "RoomPlan contains a duplicate surface identifier.";
constexpr std::string_view story_message = "Export one RoomPlan floor at a time.";
constexpr std::string_view size_message = "This RoomPlan scan exceeds the 500 ft floor plan limit.";

struct Point {
  double x = 0;
  double y = 0;
};

// Starts inside out, so the first point widened sets both corners. The corners are infinite until
// then; project reads them only after at least one wall has been traced.
struct Bounds {
  Point low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  Point high{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  void widen(Point p) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
};

// One validated surface waiting for the final bounds; its points are still in metres.
struct Drawn {
  std::string_view layer;
  std::vector<Point> points;
};

RoomPlanError invalid(std::string_view message) {
  return {.kind = RoomPlanError::Kind::Invalid, .message = message};
}

// Both ends are included. NaN and infinities are refused.
bool within(double value, double low, double high) {
  return std::isfinite(value) && value >= low && value <= high;
}

// Lowers ASCII capitals in place, so the checked string is also the node key and "D1" collides
// with "d1". After a false result the string may be partly lowered.
bool valid_identifier(std::string& id) {
  if (id.empty() || id.size() > max_identifier_bytes) return false;
  for (char& c : id) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// a and b are the indices where two columns start, 0, 4 or 8; the fourth entry of each column is
// left out.
double dot(const std::array<double, 16>& m, std::size_t a, std::size_t b) {
  return m[a] * m[b] + m[a + 1] * m[b + 1] + m[a + 2] * m[b + 2];
}

// Indexing three dimensions relies on the codec having refused any other count. Width must be
// above 0, while height and depth may be 0.
bool rigid(const Surface& s) {
  const auto& d = s.dimensions;
  const auto& m = s.transform.m;
  if (!(within(d[0], 0, max_dimension_metres) && d[0] > 0) ||
      !within(d[1], 0, max_dimension_metres) || !within(d[2], 0, max_dimension_metres)) {
    return false;
  }
  if (!std::all_of(m.begin(), m.end(),
                   [](double v) { return within(v, -max_matrix_entry, max_matrix_entry); })) {
    return false;
  }
  if (std::abs(m[3]) >= rigid_tolerance || std::abs(m[7]) >= rigid_tolerance ||
      std::abs(m[11]) >= rigid_tolerance || std::abs(m[15] - 1) >= rigid_tolerance) {
    return false;
  }
  constexpr std::array<std::size_t, 3> axes = {0, 4, 8};
  // Pairing an axis with itself checks its length, and with another that they are perpendicular.
  // An x axis of 1.05 gives 1.1025, which is 0.1025 off and fails. A mirrored axis of -1 gives 1
  // and passes.
  for (const std::size_t a : axes) {
    for (const std::size_t b : axes) {
      if (std::abs(dot(m, a, b) - (a == b ? 1.0 : 0.0)) >= rigid_tolerance) return false;
    }
  }
  return true;
}

// Places the local point (lx, 0, lz) and drops its height, so the plan's y is the scan's z. The
// local y axis, m[4] to m[6], has no part in it.
Point to_plan(const std::array<double, 16>& m, double lx, double lz) {
  return {m[0] * lx + m[8] * lz + m[12], m[2] * lx + m[10] * lz + m[14]};
}

// A straight surface is its width centred on the local origin: width 4 runs from -2 to 2. A curved
// one is drawn from its curve alone, without its dimensions. Either way there are at least two
// points, which project relies on when it picks a middle.
std::expected<std::vector<Point>, RoomPlanError> polyline(const Surface& s) {
  const auto& m = s.transform.m;
  if (!s.curve) {
    const double half = s.dimensions[0] / 2;
    return std::vector<Point>{to_plan(m, -half, 0), to_plan(m, half, 0)};
  }
  const Curve& curve = *s.curve;
  const auto start = curve.start_angle.radians();
  if (!start) return std::unexpected(invalid(start.error()));
  const auto end = curve.end_angle.radians();
  if (!end) return std::unexpected(invalid(end.error()));
  const double sweep = *end - *start;
  // The finite test on sweep is needed because NaN would pass both comparisons after it.
  if (!within(curve.center[0], -max_matrix_entry, max_matrix_entry) ||
      !within(curve.center[1], -max_matrix_entry, max_matrix_entry) ||
      !within(curve.radius, min_radius, max_dimension_metres) || !std::isfinite(sweep) ||
      std::abs(sweep) < min_sweep || std::abs(sweep) > max_sweep) {
    return std::unexpected(invalid(curve_message));
  }
  // A chord across angle a strays from its arc by r(1 - cos(a / 2)); solving for a gives the acos.
  // The smallest radius equals the chord error, which keeps the acos argument from going below 0.
  // At radius 1 this allows about 0.2, so the cap of pi / 24 decides and a quarter turn takes 12
  // segments.
  const double segment_angle =
      std::min(2 * std::acos(1 - max_chord_error / curve.radius), std::numbers::pi / 24);
  const double wanted = std::ceil(std::abs(sweep) / segment_angle);
  // At radius 70 a full turn wants 263 segments and gets 256, so very large arcs may stray
  // slightly further than the chord error.
  const auto n =
      static_cast<std::size_t>(std::clamp(wanted, 1.0, static_cast<double>(max_segments)));
  std::vector<Point> points;
  points.reserve(n + 1);
  // Runs through n so both ends of the arc are included. Each angle is worked out from the start,
  // so rounding doesn't build up; a negative sweep simply runs the other way.
  for (std::size_t i = 0; i <= n; ++i) {
    const double angle = *start + sweep * static_cast<double>(i) / static_cast<double>(n);
    points.push_back(to_plan(m, curve.center[0] + curve.radius * std::cos(angle),
                             curve.center[1] + curve.radius * std::sin(angle)));
  }
  return points;
}

// The mean of two coordinates without overflowing near the largest double.
double midway(double a, double b) {
  const double half_max = std::numeric_limits<double>::max() / 2;
  if (std::abs(a) > half_max || std::abs(b) > half_max) return a * 0.5 + b * 0.5;
  return (a + b) * 0.5;
}

json::Value point_value(Point feet) {
  return json::Value(json::Value::Object{{"x", json::Value(feet.x)}, {"y", json::Value(feet.y)}});
}

// Takes the room by value because identifiers are lowered and then moved out of it.
std::expected<Overhead, RoomPlanError> project(Room room, std::string_view scene_id,
                                               std::string_view name) {
  // The length is measured before trimming, so surrounding spaces count towards the 256 bytes.
  if (!validation::identifier(scene_id) || name.size() > max_name_bytes || text::is_blank(name)) {
    return std::unexpected(invalid(name_message));
  }
  const std::size_t surface_count = room.walls.size() + room.doors.size() + room.windows.size();
  if (room.walls.empty() || surface_count > max_surfaces)
    return std::unexpected(invalid(count_message));

  // Surfaces without a story add nothing here, so they may be mixed with those of one story.
  std::set<std::int32_t> stories;
  std::map<std::string, Drawn> drawn;
  std::size_t point_total = 0;
  Bounds bounds;
  const std::pair<std::vector<Surface>*, std::string_view> lists[] = {
      {&room.walls, "wall"}, {&room.doors, "door_swing"}, {&room.windows, "window"}};
  for (const auto& [surfaces, layer] : lists) {
    for (Surface& surface : *surfaces) {
      if (surface.story) stories.insert(*surface.story);
      if (!valid_identifier(surface.identifier))
        return std::unexpected(invalid(identifier_message));
      if (!rigid(surface)) return std::unexpected(invalid(rigid_message));
      const auto& m = surface.transform.m;
      // The length of the local x axis as seen from above. At 0.5 it is tilted 60 degrees; an
      // upright one would shrink the surface to a single point.
      if (std::sqrt(m[0] * m[0] + m[2] * m[2]) < min_horizontal_span) {
        return std::unexpected(invalid(span_message));
      }
      auto points = polyline(surface);
      if (!points) return std::unexpected(points.error());
      point_total += points->size();
      // Checked after each surface, so the points held never pass the limit by more than one
      // polyline.
      if (point_total > max_points) return std::unexpected(invalid(points_message));
      for (const Point p : *points) bounds.widen(p);
      // The map is shared by the three lists, so a door with a wall's identifier is a duplicate
      // too.
      const bool inserted =
          drawn.try_emplace(std::move(surface.identifier), Drawn{layer, *std::move(points)}).second;
      if (!inserted) return std::unexpected(invalid(duplicate_message));
    }
  }
  if (stories.size() > 1) return std::unexpected(invalid(story_message));
  // The added 2 is the margin of one foot on each side. It also keeps both sizes above 0 for the
  // divisions below when the walls lie on one line, and it counts towards the 500 ft.
  const double width = (bounds.high.x - bounds.low.x) / metres_per_foot + 2;
  const double height = (bounds.high.y - bounds.low.y) / metres_per_foot + 2;
  if (width > max_grid_feet || height > max_grid_feet)
    return std::unexpected(invalid(size_message));

  const auto feet = [&](Point p) {
    return Point{(p.x - bounds.low.x) / metres_per_foot + 1,
                 (p.y - bounds.low.y) / metres_per_foot + 1};
  };
  // The scale is the largest that fits both canvas sides, up to 24: a plan 100 ft wide and 50 ft
  // high gets min(7.2, 9.6, 24) = 7.2.
  Overhead overhead{
      .scene_id = std::string(scene_id),
      .name = std::string(text::trim_white_space(name)),
      .px_per_foot =
          std::min({max_canvas_width_px / width, max_canvas_height_px / height, max_px_per_foot}),
      .grid_width_feet = width,
      .grid_height_feet = height,
  };
  for (auto& [id, d] : drawn) {
    json::Value::Array points;
    points.reserve(d.points.size());
    for (const Point p : d.points) points.push_back(point_value(feet(p)));
    // An odd count has a middle point, index 6 of 13. An even count takes the mean of the inner
    // two, which for a straight wall is its centre.
    const std::size_t count = d.points.size();
    const Point middle = count % 2 == 1
                             ? d.points[count / 2]
                             : Point{midway(d.points[count / 2 - 1].x, d.points[count / 2].x),
                                     midway(d.points[count / 2 - 1].y, d.points[count / 2].y)};
    const Point at = feet(middle);
    overhead.nodes.emplace(
        id, OverheadNode{
                .kind = std::string(d.layer),
                .x = at.x,
                .y = at.y,
                .properties =
                    json::Value(json::Value::Object{{"points", json::Value(std::move(points))}}),
            });
  }
  return overhead;
}

}  // namespace

// Symbols must match exactly, so "degrees" is refused. The two bytes are the degree sign in UTF-8.
// The value isn't checked here; polyline checks the sweep made from two of them.
std::expected<double, std::string_view> Measurement::radians() const {
  if (unit.symbol == "rad") return value;
  if (unit.symbol == "deg" || unit.symbol == "\xC2\xB0") return value * 0.017453292519943295;
  if (unit.symbol == "grad" || unit.symbol == "gon") return (value * std::numbers::pi) / 200;
  return std::unexpected(unit_message);
}

std::string to_string(const RoomPlanError& error) {
  switch (error.kind) {
    case RoomPlanError::Kind::TooLarge:
      return "RoomPlan JSON must be at most 4 MiB.";
    case RoomPlanError::Kind::Json:
      return "Invalid RoomPlan JSON: " + json::to_string(error.json);
    case RoomPlanError::Kind::Invalid:
      return std::string(error.message);
  }
  return std::string(error.message);
}

// The size is tested first, so an oversized scan never reaches the JSON reader. The text is a view
// of bytes, which must stay alive during the call.
std::expected<Overhead, RoomPlanError> parse(std::span<const std::uint8_t> bytes,
                                             std::string_view scene_id, std::string_view name) {
  if (bytes.size() > max_bytes)
    return std::unexpected(RoomPlanError{.kind = RoomPlanError::Kind::TooLarge});
  auto room = json::from_text<Room>(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!room)
    return std::unexpected(RoomPlanError{.kind = RoomPlanError::Kind::Json, .json = room.error()});
  return project(*std::move(room), scene_id, name);
}

// The command is moved into the vector because a braced list would copy the whole overhead.
Command import_command(std::string id, Overhead overhead) {
  std::vector<Command> commands;
  commands.emplace_back(command::SetOverhead{.id = std::move(id), .value = std::move(overhead)});
  return Command(command::Batch{std::move(commands)});
}

}  // namespace kelvo::parsers::roomplan
