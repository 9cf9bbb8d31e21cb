// DP packets and their drawing, side by side in one run:
//   - DpDayPacket8Plans: a shoot day of eight scenes with a plan each, its
//     day packet from the snapshot, beside DpSinglePackets8, the eight
//     packets rendered one by one, and DpJoin8, the joining of those eight
//     PDFs alone (target: at most 100 ms);
//   - OverheadSvg500Nodes: the drawing of a plan of 250 walls and 250
//     markers (target: at most 1 ms).
#include "pdf/overhead_svg/diagram.hpp"
#include "pdf/project/dp/packet.hpp"
#include "pdf/project/project.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kelvo;

constexpr int plan_count = 8;

void must(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "benchmark setup failed: {}\n", what);
  std::abort();
}

OverheadNode node(std::string kind, double x, double y, json::Value::Object properties) {
  return {
      .kind = std::move(kind), .x = x, .y = y, .properties = json::Value(std::move(properties))};
}

json::Value point(double x, double y) {
  return json::Value(json::Value::Object{{"x", json::Value(x)}, {"y", json::Value(y)}});
}

// A plan of walls, a camera and six lights on three circuits.
Overhead set_plan(std::string scene_id, int n) {
  Overhead plan{.scene_id = std::move(scene_id),
                .name = fmt::format("Set {}", n),
                .underlay_asset_id = std::nullopt,
                .px_per_foot = 12,
                .grid_width_feet = 40,
                .grid_height_feet = 24,
                .nodes = {}};
  plan.nodes["wall"] =
      node("wall", 0, 0,
           {{"points", json::Value(json::Value::Array{point(0, 0), point(40, 0), point(40, 24)})}});
  plan.nodes["cam"] =
      node("camera", 20, 12, {{"angle_deg", json::Value(45.0)}, {"fov_deg", json::Value(60.0)}});
  for (int l = 0; l < 6; ++l) {
    plan.nodes[fmt::format("light-{}", l)] =
        node("light", 4 + 5.0 * l, 4,
             {{"fixture_id", json::Value(std::string("led-cob-600"))},
              {"circuit", json::Value(fmt::format("C{}", l % 3))}});
  }
  return plan;
}

ProjectSnapshot day_of_plans() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Benchmark Feature";
  snapshot.shoot_days = {{"d1", ShootDay{.day_num = 1, .date = *Date::from_ordinal(2025, 60)}}};
  for (int s = 0; s < plan_count; ++s) {
    const std::string id = fmt::format("s{}", s);
    Scene scene;
    scene.sort_key = static_cast<std::uint32_t>(s);
    scene.script.number = std::to_string(s + 1);
    snapshot.scenes.emplace_back(id, std::move(scene));
    snapshot.strips.emplace_back(fmt::format("t{}", s),
                                 StripItem{.day_id = "d1",
                                           .position = static_cast<std::uint32_t>(s),
                                           .kind = strip_kind::Scene{id}});
    snapshot.overheads.emplace_back(fmt::format("o{}", s), set_plan(id, s));
  }
  return snapshot;
}

const ProjectSnapshot& plans() {
  static const ProjectSnapshot snapshot = day_of_plans();
  return snapshot;
}

void DpDayPacket8Plans(benchmark::State& state) {
  const pdf::Project project = pdf::Project::make(plans());
  for (auto _ : state) {
    auto pdf = project.render(pdf::request::DpDayPacket{.shoot_day_id = "d1"}, {});
    must(pdf.has_value(), "day packet");
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(DpDayPacket8Plans)->Unit(benchmark::kMillisecond);

std::vector<pdf::Bytes> single_packets(const pdf::Project& project) {
  std::vector<pdf::Bytes> out;
  for (int s = 0; s < plan_count; ++s) {
    auto pdf = project.render(pdf::request::DpPacket{.scene_id = fmt::format("s{}", s),
                                                     .overhead_id = fmt::format("o{}", s)},
                              {});
    must(pdf.has_value(), "packet");
    out.push_back(std::move(*pdf));
  }
  return out;
}

void DpSinglePackets8(benchmark::State& state) {
  const pdf::Project project = pdf::Project::make(plans());
  for (auto _ : state) benchmark::DoNotOptimize(single_packets(project));
}
BENCHMARK(DpSinglePackets8)->Unit(benchmark::kMillisecond);

void DpJoin8(benchmark::State& state) {
  const auto packets = single_packets(pdf::Project::make(plans()));
  for (auto _ : state) {
    auto joined = pdf::dp::joined(packets);
    must(joined.has_value(), "join");
    benchmark::DoNotOptimize(joined);
  }
}
BENCHMARK(DpJoin8)->Unit(benchmark::kMillisecond);

void OverheadSvg500Nodes(benchmark::State& state) {
  pdf::overhead_svg::Diagram diagram{.name = "Stage", .width_feet = 40, .height_feet = 20};
  for (int i = 0; i < 250; ++i) {
    const double at = (i % 40) * 1.0;
    diagram.paths.push_back({.points = {{at, 0}, {at, 20}, {40 - at, 10}},
                             .kind = static_cast<pdf::overhead_svg::PathKind>(i % 7)});
    diagram.markers.push_back({.kind = static_cast<pdf::overhead_svg::MarkerKind>(i % 5),
                               .angle_deg = i * 7.5,
                               .fov_deg = 60,
                               .label = fmt::format("Mark {} & co", i),
                               .position = {at, (i % 20) * 1.0}});
  }
  const pdf::overhead_svg::Compass compass{
      .north_deg = 12.5, .sun = pdf::overhead_svg::Sun{.label = "Sun 7:05 AM", .bearing_deg = 95}};
  for (auto _ : state) {
    auto svg = pdf::overhead_svg::svg_at_scale(diagram, compass, 12);
    must(svg.has_value(), "svg");
    benchmark::DoNotOptimize(svg);
  }
}
BENCHMARK(OverheadSvg500Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
