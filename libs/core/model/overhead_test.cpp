#include "core/model/overhead.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

constexpr std::string_view node = R"({"kind":"light","x":1,"y":2.5,"properties":null})";

std::string plan_with(std::string_view nodes, std::string_view extra = "") {
  return R"({"scene_id":"s1","name":"Kitchen",)" + std::string(extra) +
         R"("px_per_foot":20,"grid_width_feet":30.5,"grid_height_feet":20,"nodes":{)" +
         std::string(nodes) + "}}";
}

TEST(OverheadJson, NodesAreWrittenInIdOrder) {
  const std::string n(node);
  const std::string nodes =
      R"("b":)" + n + R"(,"a":)" + n + R"(,"B":)" + n + R"(,"node10":)" + n + R"(,"node2":)" + n;
  const std::string written_node = R"({"kind":"light","x":1.0,"y":2.5,"properties":null})";
  const std::string expected =
      R"({"scene_id":"s1","name":"Kitchen","underlay_asset_id":null,"px_per_foot":20.0,)"
      R"("grid_width_feet":30.5,"grid_height_feet":20.0,"nodes":{"B":)" +
      written_node + R"(,"a":)" + written_node + R"(,"b":)" + written_node + R"(,"node10":)" +
      written_node + R"(,"node2":)" + written_node + "}}";
  EXPECT_EQ(round_trip<Overhead>(plan_with(nodes, R"("north_deg":90,)")), expected);
}

TEST(OverheadJson, LaterDuplicateNodeWinsAndOrderDoesNotMatter) {
  const auto first = json::from_text<Overhead>(plan_with(
      R"("a":{"kind":"cam","x":0,"y":0,"properties":{"label":"A","circuit":2}},"a":{"kind":"mark","x":0,"y":0,"properties":1},"b":)" +
      std::string(node)));
  const auto second = json::from_text<Overhead>(plan_with(
      R"("b":)" + std::string(node) + R"(,"a":{"kind":"mark","x":0,"y":0,"properties":1})"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->nodes.at("a").kind, "mark");
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(
      round_trip<OverheadNode>(R"({"kind":"","x":0,"y":0,"properties":{"label":"A","circuit":2}})"),
      R"({"kind":"","x":0.0,"y":0.0,"properties":{"circuit":2,"label":"A"}})");
}

TEST(OverheadJson, RefusalsNameTheField) {
  struct Case {
    std::string json;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"scene_id":"s1","name":"K","px_per_foot":1,"grid_width_feet":1,"grid_height_feet":1})",
       "missing field `nodes`"},
      {plan_with(R"("a":{"kind":"cam","x":0,"y":0})"), "missing field `properties`"},
      {plan_with(R"("a":{"kind":"cam","x":"0","y":0,"properties":1})"),
       "invalid type: string \"0\", expected f64"},
      {plan_with(R"("a":{"kind":"cam","x":null,"y":0,"properties":1})"),
       "invalid type: null, expected f64"},
      {R"(["s1","K",null,1,1,1])", "invalid length 6, expected struct Overhead with 7 elements"},
      {R"(["s1","K",null,1,1,1,{},0])", "invalid length 8, expected fewer elements in array"},
      {R"(["cam",0,0])", "invalid length 3, expected struct OverheadNode with 4 elements"},
  };
  for (const Case& c : cases) {
    const bool is_node = c.json.starts_with(R"(["cam")");
    EXPECT_EQ(is_node ? value_error<OverheadNode>(c.json) : value_error<Overhead>(c.json), c.error)
        << c.json;
  }
  EXPECT_EQ(json::testing::text_error<Overhead>(R"({"name":"a","name":"b"})"),
            "duplicate field `name` at line 1 column 18");
  const auto positional =
      json::from_text<Overhead>(R"(["s1","K",null,1,1,1,{"n":["cam",0,0,null]}])");
  ASSERT_TRUE(positional) << json::to_string(positional.error());
  EXPECT_EQ(positional->nodes.at("n").kind, "cam");
}

TEST(OverheadEquality, NumbersCompareAsFloats) {
  const OverheadNode zero{.kind = "cam", .x = 0.0};
  const OverheadNode negative_zero{.kind = "cam", .x = -0.0};
  EXPECT_EQ(zero, negative_zero);
}

}  // namespace
}  // namespace kelvo
