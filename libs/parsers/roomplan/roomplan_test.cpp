/*
 * Exercises the scan reader and the import command from the outside, with scans assembled as JSON
 * text. The helpers nest: a curve is passed as the extra text of a surface, surfaces are listed in
 * a room, and the room goes through the real parser. Failures are compared by the sentence shown
 * to the user, so rewording a message means changing the expectations here as well.
 */
#include "parsers/roomplan/roomplan.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kelvo::parsers::roomplan {
namespace {

// Each inner array is a column, the last one being the position.
constexpr std::string_view identity = "[[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]";

// extra is pasted after the transform and so has to bring its own leading comma. std::to_string
// keeps six decimals, so a finer width would be rounded.
std::string surface(std::string_view id, double width = 4, std::string_view transform = identity,
                    std::string_view extra = "") {
  return "{\"identifier\":\"" + std::string(id) + "\",\"dimensions\":[" + std::to_string(width) +
         ",2.5,0.1],\"transform\":" + std::string(transform) + std::string(extra) + "}";
}

// The curve is centred on the surface's origin. The stray "extra" key in the first unit shows that
// unknown keys are passed over. Angles are rounded to six decimals, so 2 * pi is sent as 6.283185.
std::string curve(double radius, double start, double end, std::string_view unit = "rad") {
  return ",\"curve\":{\"center\":[0,0],\"radius\":" + std::to_string(radius) +
         ",\"startAngle\":{\"value\":" + std::to_string(start) + ",\"unit\":{\"symbol\":\"" +
         std::string(unit) + "\",\"extra\":1}},\"endAngle\":{\"value\":" + std::to_string(end) +
         ",\"unit\":{\"symbol\":\"" + std::string(unit) + "\"}}}";
}

// "windows" is left out unless extra adds it, which exercises its default. "sections" is a key the
// reader doesn't know and has to ignore.
std::string room(const std::vector<std::string>& walls, const std::vector<std::string>& doors = {},
                 std::string_view extra = "") {
  const auto list = [](const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
  };
  return "{\"walls\":" + list(walls) + ",\"doors\":" + list(doors) + std::string(extra) +
         ",\"sections\":[{\"ignored\":true}]}";
}

std::expected<Overhead, RoomPlanError> read(std::string_view json,
                                            std::string_view name = "Set A") {
  return parse(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
               "scene-1", name);
}

// Reads one coordinate of each point in drawing order; axis is the key, 'x' or 'y'.
std::vector<double> points_of(const OverheadNode& node, char axis) {
  std::vector<double> out;
  for (const json::Value& p : node.properties.find("points")->as_array()) {
    out.push_back(p.find(std::string(1, axis))->as_f64());
  }
  return out;
}

TEST(RoomPlanScan, DrawsAStraightWallInFeetWithAMargin) {
  const auto overhead = read(room({surface("Wall-A")}), "  Set A  ");
  ASSERT_TRUE(overhead) << to_string(overhead.error());
  EXPECT_EQ(overhead->scene_id, "scene-1");
  EXPECT_EQ(overhead->name, "Set A");
  // 4 m is 13.1234 ft, and the margins add 2. The wall has no extent in the other direction, so
  // that side is the margins alone.
  EXPECT_NEAR(overhead->grid_width_feet, 15.1234, 1e-4);
  EXPECT_NEAR(overhead->grid_height_feet, 2, 1e-9);
  // 720 / 15.1234 is about 47.6 and 480 / 2 is 240, so the upper limit of 24 decides.
  EXPECT_NEAR(overhead->px_per_foot, 24, 1e-9);
  ASSERT_EQ(overhead->nodes.count("wall-a"), 1u) << "node keys are lower case";
  const OverheadNode& wall = overhead->nodes.at("wall-a");
  EXPECT_EQ(wall.kind, "wall");
  // Halfway between the ends at 1 and 14.1234.
  EXPECT_NEAR(wall.x, 7.5617, 1e-4);
  EXPECT_NEAR(wall.y, 1, 1e-9);
  const std::vector<double> xs = points_of(wall, 'x');
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_NEAR(xs[0], 1, 1e-9);
  EXPECT_NEAR(xs[1], 14.1234, 1e-4);
}

TEST(RoomPlanScan, DrawsArcsWithBoundedSegments) {
  struct Case {
    double radius;
    double start;
    double end;
    std::string_view unit;
    std::size_t points;
  };
  constexpr double pi = 3.141592653589793;
  // The first three are the same quarter turn in different units: 12 segments of pi / 24 and so 13
  // points.
  const Case cases[] = {
      {1, 0, pi / 2, "rad", 13},   {1, 0, 90, "\xC2\xB0", 13},
      {1, 0, 100, "grad", 13},     {70, 0, 2 * pi, "rad", 257},  // capped at 256 segments, not 263
      {1, 0, 6.283185, "rad", 49},  // just under a full turn: 48 segments
  };
  for (const Case& c : cases) {
    // The width of 4 still has to be valid, though the curve decides what is drawn.
    const auto overhead =
        read(room({surface("arc", 4, identity, curve(c.radius, c.start, c.end, c.unit))}));
    ASSERT_TRUE(overhead) << to_string(overhead.error()) << " radius " << c.radius;
    EXPECT_EQ(points_of(overhead->nodes.at("arc"), 'x').size(), c.points)
        << "radius " << c.radius << " sweep " << c.end << c.unit;
  }
}

TEST(RoomPlanScan, AcceptsBothTransformForms) {
  // The wall is turned a quarter and moved to (2, 5), so swapped rows and columns could not go
  // unnoticed as they would with the identity.
  const auto nested = read(room({surface("w", 3, "[[0,0,-1,0],[0,1,0,0],[1,0,0,0],[2,0,5,1]]")}));
  const auto flat = read(room({surface("w", 3, "[0,0,-1,0,0,1,0,0,1,0,0,0,2,0,5,1]")}));
  ASSERT_TRUE(nested) << to_string(nested.error());
  ASSERT_TRUE(flat) << to_string(flat.error());
  EXPECT_EQ(*nested, *flat);
}

TEST(RoomPlanScan, RejectsScansThatFailACheck) {
  // 1.05 squared is 1.1025, well outside the tolerance of 0.02 around 1.
  const std::string scaled = "[[1.05,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]";
  // Still unit length and perpendicular, so it is accepted.
  const std::string mirrored = "[[-1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]";
  // A proper rotation that points the x axis straight up: it passes the rigidity check and so
  // reaches the span check.
  const std::string upright = "[[0,1,0,0],[-1,0,0,0],[0,0,1,0],[0,0,0,1]]";
  // Moves the second wall 200 m away, so the two reach from -2 to 202 m, about 669 ft before
  // margins.
  const std::string far = "[[1,0,0,0],[0,1,0,0],[0,0,1,0],[200,0,0,1]]";
  // One surface over the limit; dropping the last gives exactly 2,048. They all lie in the same
  // place, which is allowed because only identifiers must differ.
  std::vector<std::string> many;
  for (int i = 0; i < 2'049; ++i) many.push_back(surface("w" + std::to_string(i)));
  std::vector<std::string> most(many.begin(), many.end() - 1);
  struct Case {
    std::string_view what;
    std::string json;
    std::string outcome;  // "" when read
  };
  const Case cases[] = {
      {"no walls", room({}, {surface("d")}),
       "A RoomPlan scan must contain walls and at most 2,048 surfaces."},
      {"2,049 surfaces", room(many),
       "A RoomPlan scan must contain walls and at most 2,048 surfaces."},
      {"2,048 surfaces", room(most), ""},
      {"an underscore", room({surface("wall_1")}),
       "RoomPlan contains an invalid surface identifier."},
      {"an empty identifier", room({surface("")}),
       "RoomPlan contains an invalid surface identifier."},
      {"ids equal but for case", room({surface("w")}, {surface("d1"), surface("D1")}),
       "RoomPlan contains a duplicate surface identifier."},
      {"width 0", room({surface("w", 0)}),
       "RoomPlan contains invalid dimensions or a non-rigid transform."},
      {"width 101", room({surface("w", 101)}),
       "RoomPlan contains invalid dimensions or a non-rigid transform."},
      {"scaled axis", room({surface("w", 4, scaled)}),
       "RoomPlan contains invalid dimensions or a non-rigid transform."},
      {"mirrored", room({surface("w", 4, mirrored)}), ""},
      {"x axis upright", room({surface("w", 4, upright)}),
       "RoomPlan has a surface without a horizontal span."},
      {"degrees spelled out", room({surface("w", 4, identity, curve(1, 0, 90, "degrees"))}),
       "RoomPlan contains an unsupported angle unit."},
      {"sweep 0", room({surface("w", 4, identity, curve(1, 1, 1))}),
       "RoomPlan contains invalid curved wall measurements."},
      {"radius 0.004", room({surface("w", 4, identity, curve(0.004, 0, 1))}),
       "RoomPlan contains invalid curved wall measurements."},
      {"two stories",
       room({surface("a", 4, identity, ",\"story\":0"), surface("b", 4, identity, ",\"story\":1")}),
       "Export one RoomPlan floor at a time."},
      {"a story and none", room({surface("a", 4, identity, ",\"story\":0"), surface("b")}), ""},
      {"wider than 500 ft", room({surface("a"), surface("b", 4, far)}),
       "This RoomPlan scan exceeds the 500 ft floor plan limit."},
      {"transform of 15 numbers", room({surface("w", 4, "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0]")}),
       "Invalid RoomPlan JSON: data did not match any variant of untagged enum Transform"},
      {"two dimensions",
       "{\"walls\":[{\"identifier\":\"w\",\"dimensions\":[1,2],\"transform\":" +
           std::string(identity) + "}]}",
       "Invalid RoomPlan JSON: invalid length 2, expected an array of length 3"},
      {"walls missing", "{\"doors\":[]}", "Invalid RoomPlan JSON: missing field `walls`"},
      {"an empty array", "[]",
       "Invalid RoomPlan JSON: invalid length 0, expected struct Room with 3 elements"},
      {"a string", "\"room\"",
       "Invalid RoomPlan JSON: invalid type: string \"room\", expected struct Room"},
      {"nested too deep", room({surface("w", 4, std::string(200, '[') + std::string(200, ']'))}),
       "Invalid RoomPlan JSON: recursion limit exceeded"},
  };
  for (const Case& c : cases) {
    const auto overhead = read(c.json);
    const std::string got = overhead ? "" : to_string(overhead.error());
    // The outcome is matched as a prefix, so text after it is tolerated. Every string starts with
    // "", so the second half is needed to catch a scan that should have been read but failed.
    EXPECT_TRUE(got.starts_with(c.outcome) && (c.outcome.empty() == got.empty()))
        << c.what << ": got " << got;
  }
}

TEST(RoomPlanScan, ChecksTheNameAndSizeFirst) {
  const std::string scan = room({surface("w")});
  EXPECT_EQ(to_string(read(scan, "   ").error()), "Choose a scene and a nonempty floor plan name.");
  // 255 letters and two spaces make 257 bytes, one over the limit.
  EXPECT_EQ(to_string(read(scan, " " + std::string(255, 'n') + " ").error()),
            "Choose a scene and a nonempty floor plan name.")
      << "257 bytes, though trimming would shorten them";
  EXPECT_TRUE(read(scan, std::string(256, 'n')));

  // JSON allows white space after the value, so the padding changes only the byte count, and one
  // more space tips it over.
  std::string padded = scan + std::string(4 * 1024 * 1024 - scan.size(), ' ');
  EXPECT_TRUE(read(padded)) << "exactly 4 MiB";
  padded += ' ';
  EXPECT_EQ(to_string(read(padded).error()), "RoomPlan JSON must be at most 4 MiB.");
}

TEST(RoomPlanImport, WrapsTheOverheadInOneBatch) {
  const auto overhead = read(room({surface("w")}));
  ASSERT_TRUE(overhead);
  // Passes a copy, keeping the original for the comparison at the end.
  const Command command = import_command("oh-1", *overhead);
  const auto* batch = std::get_if<command::Batch>(&command);
  // An assertion rather than an expectation, since the lines below go through the pointer.
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(batch->commands.size(), 1u);
  EXPECT_EQ(batch->commands[0], Command(command::SetOverhead{.id = "oh-1", .value = *overhead}));
}

}  // namespace
}  // namespace kelvo::parsers::roomplan
