/*
 * Checks the projection of single nodes and of whole plans against hand-built data. Single nodes
 * go through plans::node and are compared as the short text that drawn makes of them. Whole plans
 * come from plans_fixture, which mixes usable overheads with ones for_scenes has to leave out. The
 * last test turns a projected plan back into an overhead and projects its nodes a second time.
 */
#include "core/projections/plans.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::projection {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Takes the properties as JSON text. The default position is why the expected texts below say
// "@3,4". The function under test shares this name, so the tests call it as plans::node.
OverheadNode node(std::string kind, std::string_view properties, double x = 3, double y = 4) {
  return OverheadNode{
      .kind = std::move(kind), .x = x, .y = y, .properties = json::testing::parsed(properties)};
}

// A short text of what the node projects to, or "dropped".
std::string drawn(const std::optional<ProjectedPlanNode>& n) {
  if (!n) return "dropped";
  // The position is cut to whole numbers, which is enough for the 3 and 4 used here.
  std::string out = std::string(kind_text(n->kind)) + " @" +
                    std::to_string(static_cast<int>(n->x)) + "," +
                    std::to_string(static_cast<int>(n->y)) + " points " + json::to_text(n->points);
  // The quotes keep an empty label, shown as "", apart from no label, shown as a dash.
  out += " label " + (n->label ? "\"" + *n->label + "\"" : std::string("-"));
  out += " angle " + (n->angle_deg ? json::to_text(*n->angle_deg) : std::string("-"));
  out += " fov " + (n->fov_deg ? json::to_text(*n->fov_deg) : std::string("-"));
  return out;
}

TEST(PlanNode, DrawsKnownKindsWithUsableGeometryOnly) {
  struct Case {
    OverheadNode node;
    std::string expected;
  };
  // One point in each accepted form. The extra key "z" must vanish, and the whole numbers come out
  // as 2.0 and 3.0 because coordinates are held as doubles.
  const std::string two_points = R"({"points":[{"x":0,"y":0.5,"z":9},[2,3]]})";
  // The dropped rows cover too few points, a coordinate given as text, a missing y, three numbers
  // in one point, points that are not an array, no points at all, unknown kind texts and
  // non-finite positions. The cast and light rows are the counterpart: unusable values in
  // properties they do not depend on disappear and the node stays.
  const Case cases[] = {
      {node("wall", two_points),
       R"(wall @3,4 points [{"x":0.0,"y":0.5},{"x":2.0,"y":3.0}] label - angle - fov -)"},
      {node("door_swing", two_points),
       R"(door_swing @3,4 points [{"x":0.0,"y":0.5},{"x":2.0,"y":3.0}] label - angle - fov -)"},
      {node("wall", R"({"points":[[1,1]]})"), "dropped"},
      {node("wall", R"({"points":[[1,1],{"x":2,"y":"3"}]})"), "dropped"},
      {node("wall", R"({"points":[[1,1],{"x":2}]})"), "dropped"},
      {node("wall", R"({"points":[[1,1],[2,2,2]]})"), "dropped"},
      {node("counter", R"({"points":{"x":1,"y":1}})"), "dropped"},
      {node("furniture", R"({"label":"sofa"})"), "dropped"},
      {node("window", "null"), "dropped"},
      {node("Wall", two_points), "dropped"},
      {node("tree", "{}"), "dropped"},
      {node("camera", R"({"label":"A","angle_deg":90,"fov_deg":47.5,"lens":"50mm"})"),
       R"(camera @3,4 points [] label "A" angle 90.0 fov 47.5)"},
      {node("cast", R"({"points":"anything","label":"","angle_deg":-45})"),
       R"(cast @3,4 points [] label "" angle -45.0 fov -)"},
      {node("light", R"({"label":5,"angle_deg":"90","fov_deg":null})"),
       "light @3,4 points [] label - angle - fov -"},
      {node("practical", "{}", infinity, 4), "dropped"},
      {node("camera", "{}", 3, std::nan("")), "dropped"},
  };
  for (const Case& c : cases) {
    // Many rows expect the same "dropped", so the message adds the kind and properties to tell
    // which row failed.
    EXPECT_EQ(drawn(plans::node("n", c.node)), c.expected)
        << c.node.kind << " " << c.node.properties.to_text();
  }
}

// JSON has no notation for NaN or infinity, so these values are put straight into the parsed
// object. One infinite x costs the wall its whole node; the camera loses only its angle and field
// of view.
TEST(PlanNode, NonFiniteValuesHeldInMemoryAreNotDrawn) {
  OverheadNode wall = node("wall", "{}");
  wall.properties.as_object()["points"] =
      json::Value::Array{json::Value::Object{{"x", 0.0}, {"y", 0.0}},
                         json::Value::Object{{"x", infinity}, {"y", 1.0}}};
  EXPECT_EQ(drawn(plans::node("w", wall)), "dropped");

  OverheadNode camera = node("camera", "{}");
  camera.properties.as_object()["angle_deg"] = std::nan("");
  camera.properties.as_object()["fov_deg"] = infinity;
  EXPECT_EQ(drawn(plans::node("c", camera)), "camera @3,4 points [] label - angle - fov -");
}

// A day with scenes s1 and s2; plans of those scenes, of another scene and
// with unusable scales.
ProjectSnapshot plans_fixture() {
  ProjectSnapshot snapshot;
  // Gives every plan an underlay, so that the conversion back to an overhead can be seen to leave
  // it out.
  const auto plan = [](std::string scene_id, double px_per_foot, double width, double height) {
    return Overhead{.scene_id = std::move(scene_id),
                    .name = "Plan",
                    .underlay_asset_id = "floor",
                    .px_per_foot = px_per_foot,
                    .grid_width_feet = width,
                    .grid_height_feet = height};
  };
  Overhead lit = plan("s1", 10, 40, 30);
  // n2 has to vanish because kind texts are matched with their case. n3 and n4 feed the power
  // checks: 1000 W on circuit A and 500 W on no circuit.
  lit.nodes = {
      {"n1", node("wall", R"({"points":[[0,0],[40,0]],"label":"North wall","colour":"grey"})")},
      {"n2", node("Wall", R"({"points":[[0,0],[0,30]]})")},
      {"n3", node("light", R"({"watts":1000,"circuit":"A"})")},
      {"n4", node("practical", R"({"watts":500})")}};
  // Only o-lit and o-bare can pass. The others have a scale of zero, a scene outside the day, or a
  // NaN, negative or infinite value in one of the three scale fields.
  snapshot.overheads = {{"o-lit", lit},
                        {"o-zero", plan("s1", 0, 40, 30)},
                        {"o-elsewhere", plan("s9", 10, 40, 30)},
                        {"o-nan", plan("s2", 10, 40, std::nan(""))},
                        {"o-negative", plan("s2", 10, -40, 30)},
                        {"o-infinite", plan("s2", infinity, 40, 30)},
                        {"o-bare", plan("s2", 12, 20, 20)}};
  // The infinite angle must cost o-bare its calibration but not its place in the result.
  snapshot.overhead_north_angles = {{"o-lit", 12.5}, {"o-bare", infinity}};
  return snapshot;
}

// for_scenes looks only at the ids of the scene refs, so one empty scene can stand behind both.
// The refs hold its address, so it has to outlive them.
const Scene a_scene{};
const std::vector<SceneRef> day_scenes = {{.id = "s1", .scene = &a_scene},
                                          {.id = "s2", .scene = &a_scene}};

TEST(DayPlans, KeepsPlansOfTheDayScenesWithAPositiveScale) {
  const std::vector<ProjectedPlan> got = plans::for_scenes(plans_fixture(), day_scenes);
  std::vector<std::string> ids;
  for (const ProjectedPlan& p : got) ids.push_back(p.id);
  // The order is that of the fixture's list, not alphabetical. ASSERT stops the test here, since
  // got[0] and got[1] are read below.
  ASSERT_EQ(ids, (std::vector<std::string>{"o-lit", "o-bare"}));

  const ProjectedPlan& lit = got[0];
  EXPECT_EQ(lit.scene_id, "s1");
  EXPECT_EQ(lit.name, "Plan");
  EXPECT_EQ(lit.north_angle, 12.5);
  EXPECT_EQ((std::vector<double>{lit.px_per_foot, lit.grid_width_feet, lit.grid_height_feet}),
            (std::vector<double>{10, 40, 30}));
  std::vector<std::string> nodes;
  for (const ProjectedPlanNode& n : lit.nodes) nodes.push_back(n.id);
  EXPECT_EQ(nodes, (std::vector<std::string>{"n1", "n3", "n4"}));
  ASSERT_TRUE(lit.power.has_value());
  EXPECT_EQ(lit.power->voltage, 120u);
  // The 500 W of n4, which names no circuit.
  EXPECT_EQ(lit.power->unassigned_watts, 500u);
  ASSERT_EQ(lit.power->circuits.size(), 1u);
  const ProjectedCircuit& a = lit.power->circuits[0];
  EXPECT_EQ(a.id, "A");
  EXPECT_EQ(a.breaker_amps, 15u);
  EXPECT_EQ(a.watts, 1000u);
  // 1000 W at 120 V is about 8.33 A, well under the 15 A of the breaker.
  EXPECT_DOUBLE_EQ(a.amps, 1000.0 / 120.0);
  EXPECT_FALSE(a.overloaded);

  EXPECT_FALSE(got[1].north_angle.has_value());  // an infinite calibration is none
  // o-bare has no nodes, yet it still carries a power block.
  ASSERT_TRUE(got[1].power.has_value());
  EXPECT_TRUE(got[1].power->circuits.empty());
}

// An empty span selects nothing; it does not mean "all scenes".
TEST(DayPlans, NoScenesNoPlans) { EXPECT_TRUE(plans::for_scenes(plans_fixture(), {}).empty()); }

TEST(DayPlans, BackToAnOverheadCarriesOnlyWhatIsDrawn) {
  const std::vector<ProjectedPlan> got = plans::for_scenes(plans_fixture(), day_scenes);
  ASSERT_FALSE(got.empty());
  const Overhead back = got[0].as_overhead();
  EXPECT_EQ(back.scene_id, "s1");
  EXPECT_EQ(back.name, "Plan");
  EXPECT_FALSE(back.underlay_asset_id.has_value());
  EXPECT_EQ((std::vector<double>{back.px_per_foot, back.grid_width_feet, back.grid_height_feet}),
            (std::vector<double>{10, 40, 30}));
  // The wall's "colour" and the lamps' "watts" and "circuit" are gone, while the four drawn
  // properties are present even when null or empty. Neighbouring string literals are joined into
  // one text.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"n1",
       R"({"kind":"wall","x":3.0,"y":4.0,"properties":{"angle_deg":null,"fov_deg":null,"label":"North wall",)"
       R"("points":[{"x":0.0,"y":0.0},{"x":40.0,"y":0.0}]}})"},
      {"n3",
       R"({"kind":"light","x":3.0,"y":4.0,"properties":{"angle_deg":null,"fov_deg":null,"label":null,"points":[]}})"},
      {"n4",
       R"({"kind":"practical","x":3.0,"y":4.0,"properties":{"angle_deg":null,"fov_deg":null,"label":null,)"
       R"("points":[]}})"},
  };
  std::vector<std::pair<std::string, std::string>> written;
  for (const auto& [id, n] : back.nodes) written.emplace_back(id, json::to_text(n));
  EXPECT_EQ(written, expected);

  // What the drawer gets back projects to the same nodes.
  for (const ProjectedPlanNode& n : got[0].nodes) {
    // Compares whole nodes, so a property written under another key than the one plans::node reads
    // would show up here.
    EXPECT_EQ(plans::node(n.id, back.nodes.at(n.id)), n) << n.id;
  }
}

}  // namespace
}  // namespace kelvo::projection
