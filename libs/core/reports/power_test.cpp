#include "core/reports/power.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::reports {
namespace {

using json::testing::parsed;

// One plan "o1" whose nodes n0, n1, ... carry the given properties.
ProjectSnapshot plan(std::vector<std::string_view> node_properties,
                     std::string_view settings = "null") {
  ProjectSnapshot p;
  p.project.settings = parsed(settings);
  Overhead overhead{.scene_id = "s1"};
  for (std::size_t i = 0; i < node_properties.size(); ++i) {
    overhead.nodes.emplace("n" + std::to_string(i),
                           OverheadNode{.kind = "light", .properties = parsed(node_properties[i])});
  }
  p.overheads = {{"o1", std::move(overhead)}};
  return p;
}

struct LoadCase {
  std::string_view name;
  std::vector<std::string_view> nodes;
  std::uint64_t unassigned;
};

TEST(OverheadPower, UnassignedLoadOfEachKindOfNode) {
  const std::vector<LoadCase> cases = {
      {"catalogue light times count", {R"({"fixture_id":"led-cob-600","quantity":2})"}, 1200},
      {"own watts beat the catalogue",
       {R"({"fixture_id":"led-cob-600","quantity":2,"watts":500})"},
       1000},
      {"count 0 counts once", {R"({"fixture_id":"led-cob-300","quantity":0})"}, 300},
      {"negative count counts once", {R"({"fixture_id":"led-cob-300","quantity":-2})"}, 300},
      {"fractional count counts once", {R"({"fixture_id":"led-cob-300","quantity":2.5})"}, 300},
      {"grip id never draws", {R"({"fixture_id":"grip-c-stand","watts":100})"}, 0},
      {"any node with watts draws", {R"({"watts":50})"}, 50},
      {"unknown fixture id without watts", {R"({"fixture_id":"mystery-light"})"}, 0},
      {"fixture id is not trimmed", {R"({"fixture_id":" hmi-575"})"}, 0},
      {"fixture id is case-sensitive", {R"({"fixture_id":"HMI-575"})"}, 0},
      {"negative watts ignored", {R"({"watts":-5})"}, 0},
      {"text watts ignored", {R"({"watts":"500"})"}, 0},
      {"load stops at 32 bits", {R"({"watts":4294967295,"quantity":2})"}, 4294967295},
      {"properties not an object", {R"([1,2])"}, 0},
      {"blank circuit is unassigned",
       {R"({"watts":100,"circuit":"  "})", R"({"watts":7,"circuit":3})"},
       107},
  };
  for (const auto& c : cases) {
    const auto report = overhead_power(plan(c.nodes), std::nullopt);
    ASSERT_EQ(report.size(), 1U) << c.name;
    EXPECT_EQ(report[0].unassigned_watts, c.unassigned) << c.name;
    EXPECT_TRUE(report[0].circuits.empty()) << c.name;
  }
}

struct CircuitCase {
  std::string_view name;
  std::string_view settings;
  std::vector<std::string_view> nodes;
  std::vector<PowerCircuit> circuits;
};

TEST(OverheadPower, CircuitsRatingAndOverload) {
  const std::vector<CircuitCase> cases = {
      {"exactly the rating is not overloaded",
       "null",
       {R"({"watts":1800,"circuit":"A"})"},
       {{"A", 15, 1800, 15.0, false}}},
      {"one watt over is overloaded",
       "null",
       {R"({"watts":1801,"circuit":"A"})"},
       {{"A", 15, 1801, 1801.0 / 120, true}}},
      {"230 V 20 A carries 4600 W",
       R"({"voltage":230})",
       {R"({"watts":4600,"circuit":"A","breaker_amps":20})"},
       {{"A", 20, 4600, 20.0, false}}},
      {"230 V 20 A overloaded above 4600 W",
       R"({"voltage":230})",
       {R"({"watts":4601,"circuit":"A","breaker_amps":20})"},
       {{"A", 20, 4601, 4601.0 / 230, true}}},
      {"text voltage stays 120",
       R"({"voltage":"230"})",
       {R"({"watts":1000,"circuit":"A"})"},
       {{"A", 15, 1000, 8.333333333333334, false}}},
      {"smallest breaker wins",
       "null",
       {R"({"watts":1,"circuit":"A","breaker_amps":20})",
        R"({"watts":1,"circuit":"A","breaker_amps":15})"},
       {{"A", 15, 2, 2.0 / 120, false}}},
      {"odd breakers leave the rating",
       "null",
       {R"({"watts":1,"circuit":"A","breaker_amps":20})",
        R"({"watts":1,"circuit":"A","breaker_amps":30})",
        R"({"watts":1,"circuit":"A","breaker_amps":"15"})"},
       {{"A", 20, 3, 3.0 / 120, false}}},
      {"trimmed names share, case does not",
       "null",
       {R"({"watts":100,"circuit":" A "})", R"({"watts":200,"circuit":"A"})",
        R"({"watts":5,"circuit":"a"})"},
       {{"A", 15, 300, 2.5, false}, {"a", 15, 5, 5.0 / 120, false}}},
  };
  for (const auto& c : cases) {
    const auto report = overhead_power(plan(c.nodes, c.settings), std::nullopt);
    ASSERT_EQ(report.size(), 1U) << c.name;
    EXPECT_EQ(report[0].circuits, c.circuits) << c.name;
    EXPECT_EQ(report[0].unassigned_watts, 0U) << c.name;
  }
}

TEST(OverheadPower, PlansInSnapshotOrderOrTheOneAskedFor) {
  ProjectSnapshot p;
  p.overheads = {{"z", Overhead{}}, {"a", Overhead{}}};
  const auto all = overhead_power(p, std::nullopt);
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all[0], (OverheadPower{.overhead_id = "z", .voltage = 120}));
  EXPECT_EQ(all[1].overhead_id, "a");
  const auto one = overhead_power(p, "a");
  ASSERT_EQ(one.size(), 1U);
  EXPECT_EQ(one[0].overhead_id, "a");
  EXPECT_TRUE(overhead_power(p, "missing").empty());
  EXPECT_TRUE(overhead_power(ProjectSnapshot{}, std::nullopt).empty());
}

TEST(OverheadPower, TotalsAddUnassignedAndCircuits) {
  const OverheadPower power{.overhead_id = "o1",
                            .voltage = 120,
                            .circuits = {{"A", 15, 600, 5.0, false}, {"B", 15, 900, 7.5, false}},
                            .unassigned_watts = 300};
  EXPECT_EQ(power.totals(), (PowerTotals{.overhead_id = "o1",
                                         .voltage = 120,
                                         .unassigned_watts = 300,
                                         .unassigned_amps = 2.5,
                                         .total_watts = 1800,
                                         .total_amps = 15.0}));
}

TEST(OverheadPower, JsonFormKeepsFieldOrder) {
  const auto report = overhead_power(plan({R"({"watts":240,"circuit":"A"})"}), std::nullopt);
  ASSERT_EQ(report.size(), 1U);
  EXPECT_EQ(
      json::to_text(report[0]),
      R"({"overhead_id":"o1","voltage":120,"circuits":[{"id":"A","breaker_amps":15,"watts":240,"amps":2.0,"overloaded":false}],"unassigned_watts":0})");
}

}  // namespace
}  // namespace kelvo::reports
