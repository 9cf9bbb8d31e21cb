#include "core/reports/gear.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::reports {
namespace {

using json::testing::parsed;

// "key [also other keys] name/category/quantity [source detail]" for each
// item, "; " between.
std::string summary(const std::vector<KeyedGearItem>& items) {
  std::string text;
  for (const auto& [key, other_keys, item] : items) {
    if (!text.empty()) text += "; ";
    text += key;
    for (const std::string& other : other_keys) text += " also " + other;
    text += " " + item.name + "/" + item.category + "/" + std::to_string(item.quantity);
    if (const auto* tagged = std::get_if<gear_source::Tagged>(&item.source)) {
      text += tagged->packed ? " packed" : "";
      for (const GearScene& scene : tagged->scenes)
        text += " " + scene.scene_id + ":" + std::to_string(scene.quantity);
    } else {
      const auto& overhead = std::get<gear_source::Overhead>(item.source);
      for (const GearSetup& setup : overhead.setups) {
        text += " " + setup.overhead_id + ":" + std::to_string(setup.quantity) +
                (setup.packed ? "p" : "");
      }
    }
  }
  return text;
}

const std::set<std::string_view> both_scenes = {"s1", "s2"};

TEST(GearItems, TaggedElements) {
  struct Case {
    std::string_view name;
    Element element;
    std::vector<std::pair<std::string, std::uint32_t>> tags;  // scene, quantity
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"largest, not summed",
       {.category = "Props", .name = "Lamp"},
       {{"s1", 2}, {"s2", 3}},
       "element:e Lamp/Props/3 s1:2 s2:3"},
      {"category trimmed, name kept",
       {.category = " Props ", .name = " Lamp"},
       {{"s1", 1}},
       "element:e  Lamp/Props/1 s1:1"},
      {"zero quantity kept",
       {.category = "Props", .name = "Lamp"},
       {{"s1", 0}},
       "element:e Lamp/Props/0 s1:0"},
      {"other scenes ignored", {.category = "Props", .name = "Lamp"}, {{"s9", 4}}, ""},
      {"cast excluded", {.category = "CAST", .name = "Ada"}, {{"s1", 1}}, ""},
      {"background excluded in any case",
       {.category = "Background / Extras", .name = "Crowd"},
       {{"s1", 1}},
       ""},
      {"blank category excluded", {.category = "  ", .name = "Thing"}, {{"s1", 1}}, ""},
      {"cast number excluded",
       {.category = "Props", .name = "Ada", .cast_num = 1},
       {{"s1", 1}},
       ""},
      {"packed only when true",
       {.category = "Props", .name = "Lamp", .metadata = parsed(R"({"packed":true})")},
       {{"s1", 1}},
       "element:e Lamp/Props/1 packed s1:1"},
      {"text true is not packed",
       {.category = "Props", .name = "Lamp", .metadata = parsed(R"({"packed":"true"})")},
       {{"s1", 1}},
       "element:e Lamp/Props/1 s1:1"},
      {"number 1 is not packed",
       {.category = "Props", .name = "Lamp", .metadata = parsed(R"({"packed":1})")},
       {{"s1", 1}},
       "element:e Lamp/Props/1 s1:1"},
  };
  for (const auto& c : cases) {
    ProjectSnapshot p;
    p.elements = {{"e", c.element}};
    for (const auto& [scene, quantity] : c.tags) {
      p.tags.push_back({.scene_id = scene, .element_id = "e", .tag = {.quantity = quantity}});
    }
    EXPECT_EQ(summary(gear_items(p, both_scenes)), c.expected) << c.name;
  }
}

struct PlacedNode {
  std::string overhead_id;
  std::string node_id;
  std::string kind;
  std::string_view properties;
};

ProjectSnapshot plans(const std::vector<PlacedNode>& nodes) {
  ProjectSnapshot p;
  for (const auto& node : nodes) {
    auto plan =
        std::ranges::find(p.overheads, node.overhead_id, &std::pair<std::string, Overhead>::first);
    if (plan == p.overheads.end()) {
      p.overheads.emplace_back(node.overhead_id, Overhead{.scene_id = "s1"});
      plan = std::prev(p.overheads.end());
    }
    plan->second.nodes.emplace(
        node.node_id, OverheadNode{.kind = node.kind, .properties = parsed(node.properties)});
  }
  return p;
}

TEST(GearItems, OverheadFixtureGroups) {
  struct Case {
    std::string_view name;
    std::vector<PlacedNode> nodes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"catalogue light across plans",
       {{"o1", "a", "light", R"({"fixture_id":"led-cob-300"})"},
        {"o1", "b", "light", R"({"fixture_id":"led-cob-300"})"},
        {"o2", "a", "light", R"({"fixture_id":"led-cob-300"})"}},
       R"(fixture:["led-cob-300",null,300] 300 W COB LED/Grip and electric/2 o1:2 o2:1)"},
      {"own watts split the group",
       {{"o1", "a", "light", R"({"fixture_id":"led-cob-300"})"},
        {"o1", "b", "light", R"({"fixture_id":"led-cob-300","watts":500})"}},
       R"(fixture:["led-cob-300",null,300] 300 W COB LED/Grip and electric/1 o1:1; )"
       R"(fixture:["led-cob-300",null,500] 300 W COB LED/Grip and electric/1 o1:1)"},
      {"counts",
       {{"o1", "a", "light", R"({"fixture_id":"hmi-575","quantity":0})"},
        {"o1", "b", "light", R"({"fixture_id":"hmi-575","quantity":4})"},
        {"o1", "c", "light", R"({"fixture_id":"hmi-575","quantity":-2})"},
        {"o1", "d", "light", R"({"fixture_id":"hmi-575","quantity":2.5})"}},
       R"(fixture:["hmi-575",null,575] 575 W HMI/Grip and electric/7 o1:7)"},
      {"fixture id trimmed",
       {{"o1", "a", "light", R"({"fixture_id":" hmi-575 "})"}},
       R"(fixture:["hmi-575",null,575] 575 W HMI/Grip and electric/1 o1:1)"},
      {"capitals miss the catalogue",
       {{"o1", "a", "light", R"({"fixture_id":"HMI-575","label":"Key"})"}},
       R"(fixture:["HMI-575",null,null] Key/Grip and electric/1 o1:1)"},
      {"grip row names only",
       {{"o1", "a", "grip", R"({"fixture_id":"grip-c-stand"})"}},
       R"(fixture:["grip-c-stand",null,null] C-stand/Grip and electric/1 o1:1)"},
      {"camera ignored", {{"o1", "a", "camera", "{}"}}, ""},
      {"camera with watts",
       {{"o1", "a", "camera", R"({"watts":50})"}},
       R"(fixture:[null,["camera","a"],50] a/Grip and electric/1 o1:1)"},
      {"labels match after lower-casing",
       {{"o1", "a", "light", R"({"label":"Key"})"}, {"o1", "b", "light", R"({"label":"key"})"}},
       R"(fixture:[null,["light","key"],null] Key/Grip and electric/2 o1:2)"},
      // "\u00E9" and "e\u0301" are one "é", composed and decomposed.
      {"a decomposed label keeps its key as typed, the composed one read too",
       {{"o1", "a", "light", R"({"label":"CAFE\u0301"})"}},
       "fixture:[null,[\"light\",\"cafe\u0301\"],null] also "
       "fixture:[null,[\"light\",\"caf\u00E9\"],null] CAFE\u0301/Grip and electric/1 o1:1"},
      {"labels apart only in composition are one item under the first node's key",
       {{"o1", "a", "light", R"({"label":"Caf\u00E9"})"},
        {"o1", "b", "light", R"({"label":"cafe\u0301"})"},
        {"o2", "a", "light", R"({"label":"\ud55c"})"},
        {"o2", "b", "light", R"({"label":"\u1112\u1161\u11ab"})"}},
       "fixture:[null,[\"light\",\"caf\u00E9\"],null] also "
       "fixture:[null,[\"light\",\"cafe\u0301\"],null] Caf\u00E9/Grip and electric/2 o1:2; "
       "fixture:[null,[\"light\",\"\ud55c\"],null] also "
       "fixture:[null,[\"light\",\"\u1112\u1161\u11ab\"],null] \ud55c/Grip and electric/2 "
       "o2:2"},
      {"unlabelled nodes stay apart",
       {{"o1", "a", "light", "{}"}, {"o1", "b", "light", "{}"}},
       R"(fixture:[null,["light","a"],null] a/Grip and electric/1 o1:1; )"
       R"(fixture:[null,["light","b"],null] b/Grip and electric/1 o1:1)"},
      {"last fixture name wins",
       {{"o1", "a", "light", R"({"fixture_id":"x"})"},
        {"o1", "b", "light", R"({"fixture_id":"x","fixture_name":"Big"})"},
        {"o1", "c", "light", R"({"fixture_id":"x"})"}},
       R"(fixture:["x",null,null] Big/Grip and electric/3 o1:3)"},
      {"packed needs every node",
       {{"o1", "a", "light", R"({"fixture_id":"x","packed":true})"},
        {"o1", "b", "light", R"({"fixture_id":"x","packed":false})"},
        {"o2", "a", "light", R"({"fixture_id":"x","packed":true})"}},
       R"(fixture:["x",null,null] x/Grip and electric/2 o1:2 o2:1p)"},
      {"quotes escaped in key",
       {{"o1", "a", "light", R"({"fixture_id":"a\"b"})"}},
       R"(fixture:["a\"b",null,null] a"b/Grip and electric/1 o1:1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summary(gear_items(plans(c.nodes), both_scenes)), c.expected) << c.name;
  }
}

TEST(GearItems, PlansOfOtherScenesAndEmptySceneSet) {
  ProjectSnapshot p = plans({{"o1", "a", "light", R"({"fixture_id":"hmi-575"})"}});
  EXPECT_EQ(summary(gear_items(p, {"s2"})), "");
  EXPECT_EQ(summary(gear_items(p, {})), "");
}

TEST(GearItems, SortedByCategoryThenNameByteWise) {
  ProjectSnapshot p = plans({{"o1", "a", "light", R"({"fixture_name":"Mid"})"}});
  p.elements = {{"e1", {.category = "props", .name = "A"}},
                {"e2", {.category = "Wardrobe", .name = "B"}},
                {"e3", {.category = "Props", .name = "C"}},
                {"e4", {.category = "Grip and electric", .name = "Zed"}},
                {"e5", {.category = "Grip and electric", .name = "Arm"}}};
  for (const char* e : {"e1", "e2", "e3", "e4", "e5"})
    p.tags.push_back({.scene_id = "s1", .element_id = e});
  std::string order;
  for (const KeyedGearItem& gear : gear_items(p, both_scenes)) order += gear.item.name + " ";
  EXPECT_EQ(order, "Arm Mid Zed C B A ");
}

TEST(DayGearChecklist, ScheduledScenesOfTheDay) {
  ProjectSnapshot p;
  p.shoot_days = {{"d1", ShootDay{.day_num = 1}}, {"d2", ShootDay{.day_num = 2}}};
  p.scenes = {{"s1", Scene{}}, {"s2", Scene{}}};
  p.strips = {{"t1", StripItem{.day_id = "d1", .kind = strip_kind::Scene{"s1"}}},
              {"t2", StripItem{.day_id = "d2", .kind = strip_kind::Scene{"s2"}}}};
  p.elements = {{"e", {.category = "Props", .name = "Lamp"}}};
  p.tags = {{.scene_id = "s2", .element_id = "e", .tag = {.quantity = 1}}};

  EXPECT_EQ(day_gear_checklist(p, "nope"), std::nullopt);
  const auto first = day_gear_checklist(p, "d1");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, (DayGearChecklist{.shoot_day_id = "d1"}));
  const auto second = day_gear_checklist(p, "d2");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(
      json::to_text(*second),
      R"({"shoot_day_id":"d2","items":[{"name":"Lamp","category":"Props","quantity":1,)"
      R"("source":{"Tagged":{"element_id":"e","packed":false,"scenes":[{"scene_id":"s2","quantity":1}]}}}]})");
}

}  // namespace
}  // namespace kelvo::reports
