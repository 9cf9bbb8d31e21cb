/*
 * Checks the overhead plans built from the sample's real content tables. sample_overheads runs
 * append_overheads and unwraps the commands in plan order, so the tests can name a plan by its
 * index. The first test compares each plan's sizes and node names, the second the exact JSON of
 * chosen nodes, and the last calls cast_properties on its own.
 */
#include "store/sample/overheads.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kelvo::store::sample {
namespace {

std::vector<Overhead> sample_overheads() {
  std::vector<Command> commands;
  append_overheads(commands, overhead_plans(), content().cast);
  std::vector<Overhead> out;
  // std::get throws on any other command. The value can be read directly because append_overheads
  // gives each command an overhead.
  for (const Command& c : commands) out.push_back(*std::get<command::SetOverhead>(c).value);
  return out;
}

// Null when the key is absent, which lets a test tell a missing key from a wrong value. The
// pointer is into `node`.
const json::Value* property(const OverheadNode& node, std::string_view key) {
  const auto& object = node.properties.as_object();
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &found->second;
}

TEST(SampleOverheadPlans, FourPlansOfTheirScenesWithTheTabledNodes) {
  struct Case {
    std::string_view id, scene_id;
    double width, height;
    // Cast marks included: overhead-1 has 13 named nodes and 3 marks, 16 in all.
    std::size_t nodes;
    std::set<std::string> named;  // every node but the cast marks
  };
  const Case cases[] = {
      {"overhead-1",
       "scene-1",
       40,
       28,
       16,
       {"wall", "window", "stove", "back-door", "table", "dolly", "camera-a", "camera-b", "moon",
        "backlight", "bar", "bulb", "flag"}},
      {"overhead-47",
       "scene-47",
       52,
       28,
       10,
       {"edge", "shed", "beignet", "jib", "camera-a", "camera-b", "bounce", "standby"}},
      {"overhead-50",
       "scene-50",
       50,
       28,
       10,
       {"stage", "trailer", "camera-a", "camera-b", "ring", "rock", "haze"}},
      {"overhead-58",
       "scene-58",
       52,
       24,
       12,
       {"hull", "fleetwood", "hatchback", "stairwell", "camera-a", "camera-b", "tubes", "leko",
        "bounce"}},
  };
  const auto plans = overhead_plans();
  const auto overheads = sample_overheads();
  // Checked before the loop, which indexes the plans and the overheads by the position of the
  // case.
  ASSERT_EQ(plans.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Overhead& o = overheads[i];
    EXPECT_EQ(plans[i].id, c.id);
    EXPECT_EQ(o.scene_id, c.scene_id) << c.id;
    EXPECT_EQ(o.px_per_foot, 12.0) << c.id;
    EXPECT_EQ(o.underlay_asset_id, std::nullopt) << c.id;
    EXPECT_EQ(o.grid_width_feet, c.width) << c.id;
    EXPECT_EQ(o.grid_height_feet, c.height) << c.id;
    EXPECT_EQ(o.nodes.size(), c.nodes) << c.id;
    std::set<std::string> named;
    for (const auto& [id, node] : o.nodes) {
      if (node.kind == "cast") {
        // The label is the performer's number and the cast table is in number order from 1, so
        // label "12" must match row 11. A label outside the table makes at() throw.
        EXPECT_EQ(
            *property(node, "element_id"),
            json::Value(
                content().cast.at(std::stoul(property(node, "label")->as_string()) - 1).element_id))
            << c.id << " " << id;
      } else {
        named.insert(id);
      }
    }
    // Comparing whole sets catches an extra node as well as a missing one.
    EXPECT_EQ(named, c.named) << c.id;
  }
}

TEST(SampleOverheadPlans, NodePropertiesCarryTheKeysTheReportsRead) {
  const auto overheads = sample_overheads();
  // The return type is spelled out so that a reference comes back and not a copy of the node. An
  // unknown plan or id throws.
  const auto node = [&](std::size_t plan, std::string_view id) -> const OverheadNode& {
    return overheads.at(plan).nodes.at(std::string(id));
  };
  // Drawn lines sit at the origin and carry absolute points.
  EXPECT_EQ(node(0, "wall").x, 0.0);
  // The text shows keys in sorted order, whatever order the builder listed them in.
  EXPECT_EQ(json::to_text(node(0, "window").properties),
            R"({"points":[{"x":8.0,"y":4.0},{"x":14.0,"y":4.0}]})");
  // A closed shape repeats its first point at the end, so this rectangle has five points.
  EXPECT_EQ(
      json::to_text(node(0, "table").properties.as_object().at("points")),
      R"([{"x":10.0,"y":11.0},{"x":16.0,"y":11.0},{"x":16.0,"y":15.0},{"x":10.0,"y":15.0},{"x":10.0,"y":11.0}])");
  struct Case {
    std::size_t plan;
    std::string_view id, properties;
  };
  // Decimals print with a point and integers without, so 90.0 and 20 pin the type of a value too.
  // Nodes with watts or a quantity, or with no angle, take their properties straight from the
  // table, since light_properties writes neither of the first two and always writes an angle.
  constexpr Case cases[] = {
      {0, "moon",
       R"({"angle_deg":90.0,"fixture_id":"tungsten-5000","label":"Moon · 5K through the window"})"},
      {0, "bar",
       R"({"angle_deg":-90.0,"breaker_amps":20,"circuit":"Stage 1","fixture_id":"led-panel-60","label":"Table bar"})"},
      {0, "camera-a",
       R"({"angle_deg":-90.0,"fov_deg":60.0,"label":"A · 1A, 1C, 1E","shot_ids":["shot-1a","shot-1c","shot-1e"]})"},
      {0, "flag", R"({"fixture_id":"grip-flag-18x24","label":"Flag off the lens"})"},
      {1, "camera-b",
       R"({"angle_deg":-150.0,"fov_deg":25.0,"label":"B · 47B, 47C","shot_ids":["shot-47b","shot-47c"]})"},
      {2, "ring",
       R"({"angle_deg":90.0,"fixture_id":"led-cob-600","label":"Ring on stands, grips on ropes","quantity":4})"},
      {2, "rock",
       R"({"angle_deg":150.0,"breaker_amps":20,"circuit":"Stage 2","fixture_id":"led-cob-300","label":"Rocking light"})"},
      {2, "haze", R"({"breaker_amps":20,"circuit":"Stage 3","label":"Haze","watts":1200})"},
      {3, "leko",
       R"({"angle_deg":160.0,"breaker_amps":20,"circuit":"Ship 2","label":"750 W leko","watts":750})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(json::to_text(node(c.plan, c.id).properties), c.properties) << c.id;
  // Lights off any circuit have neither circuit nor breaker; the standby
  // light has watts and no fixture.
  for (const auto& [plan, id] :
       {std::pair{0, "moon"}, {0, "backlight"}, {2, "ring"}, {1, "standby"}}) {
    // A null pointer here means the key is left out altogether, not stored with an empty value.
    EXPECT_EQ(property(node(plan, id), "circuit"), nullptr) << id;
    EXPECT_EQ(property(node(plan, id), "breaker_amps"), nullptr) << id;
  }
  EXPECT_EQ(*property(node(1, "standby"), "watts"), json::Value(18000));
  EXPECT_EQ(property(node(1, "standby"), "fixture_id"), nullptr);
}

TEST(SampleOverheadPlans, CastMarksNameTheirPerformerByNumber) {
  // The label is text even though the number is an integer: 12 becomes "12".
  EXPECT_EQ(json::to_text(cast_properties(12, "cast-pip")),
            R"({"element_id":"cast-pip","label":"12"})");
}

}  // namespace
}  // namespace kelvo::store::sample
