// Test support: a set pack of every block for any recipient role, its
// texts set to one given text (ids stay fixed and valid), a plan drawer
// standing in for the overhead drawing and an asset reader with one PNG.
#pragma once

#include "core/json/value.hpp"
#include "core/projections/project_day.hpp"
#include "core/text/base64.hpp"
#include "export/html/set_pack/visuals.hpp"
#include "export/html/ui.hpp"

#include <expected>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::exports::html::set_pack::testing {

using projection::ProjectedPack;

// Stands in for the overhead drawer: its own marker and clip path, and the
// node labels escaped as any drawing of ours escapes them.
inline std::expected<std::string, std::string> fixture_drawer(const Overhead& overhead,
                                                              std::optional<double>) {
  // Each drawing carries the same two ids, arrow and diagram, and points at them with url(#...).
  // Several drawings in one page therefore clash unless the page makes the ids distinct.
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><defs><marker "
      "id=\"arrow\"><path d=\"M0 0L2 1L0 2z\"/></marker><clipPath id=\"diagram\"><rect "
      "width=\"10\" height=\"10\"/></clipPath></defs><g clip-path=\"url(#diagram)\"><line x1=\"0\" "
      "y1=\"0\" x2=\"5\" y2=\"5\" marker-end=\"url(#arrow)\"/>";
  for (const auto& [id, node] : overhead.nodes) {
    // Properties may be something other than an object, so that is checked before the lookup; a
    // node without a string label draws nothing.
    const json::Value* label =
        node.properties.is_object() ? node.properties.find("label") : nullptr;
    if (label != nullptr && label->is_string())
      svg += "<text>" + ui::escape(label->as_string()) + "</text>";
  }
  return svg + "</g></svg>";
}

// Decoded once during static initialisation; inline makes it one object shared by the test files
// that include this.
inline const std::string one_pixel_png = *text::decode_base64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg"
    "==");

// Knows the single id "png", which board item i2 in pack uses; any other id gives the error text.
inline std::expected<std::vector<std::uint8_t>, std::string> fixture_assets(std::string_view id) {
  if (id == "png") return std::vector<std::uint8_t>(one_pixel_png.begin(), one_pixel_png.end());
  return std::unexpected("The asset " + std::string(id) + " is not in the project.");
}

// The result is dereferenced unchecked, so the arguments must form a real time of day.
inline Time at(std::uint32_t hour, std::uint32_t minute) {
  return *Time::from_hms_nano(hour, minute, 0, 0);
}

// A day with every block filled; texts set to `text`.
inline ProjectedPack pack(RolePreset role, const std::string& text) {
  using namespace kelvo::projection;
  ProjectedPack p{.project_id = "p1", .project_title = text, .role = role};
  // The producer's pack is the one role left without a recipient id.
  if (role != RolePreset::ProducerUpm) p.recipient_id = "r1";
  // A reference into the pack, so the assignments below fill p.day directly.
  ProjectedDay& d = p.day;
  d.shoot_day_id = "d1";
  d.date = *Date::from_calendar(2026, 1, 5);
  d.day_number = 4;
  d.general_call = at(7, 0);
  d.estimated_wrap = at(19, 0);
  // Minutes, so five hours behind UTC.
  d.utc_offset_minutes = -300;
  d.travel = ProjectedTravel{text, text, text};
  d.locations = {{.name = text,
                  .address = text,
                  .parking_notes = text,
                  .basecamp = text,
                  .lat = 29.95,
                  .hospital = ProjectedHospital{text, text, text, text, 12}}};
  d.contacts = {{.name = text,
                 .dept = text,
                 .role = text,
                 .phone = text,
                 .email = text,
                 .call = CallTimes{at(6, 0), at(18, 0)}}};
  d.department_notes = {text};
  // Both entries carry the largest 32-bit number, so adding them up needs 64 bits: the sum is
  // 8,589,934,590. The second has no value in its third field.
  d.schedule = {{"s1", "EXT. PIER - NIGHT", "1", std::numeric_limits<std::uint32_t>::max()},
                {"s2", text, std::nullopt, std::numeric_limits<std::uint32_t>::max()}};
  // The two sides together use five block kinds, and the second has no scene number.
  d.sides = {{.scene_id = "s1",
              .heading = text,
              .number = text,
              .blocks = {{text, BlockKind::Heading},
                         {text, BlockKind::Action},
                         {text, BlockKind::Character},
                         {text, BlockKind::Dialogue}}},
             {.scene_id = "s2", .heading = text, .blocks = {{text, BlockKind::Transition}}}};
  const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
  // Shots of s1 stand on both sides of the one of s2, so they are not grouped by scene. Setup and
  // shoot minutes of the first overflow 32 bits when added.
  d.shots = {{.shot_id = "a",
              .scene_id = "s1",
              .code = text,
              .framing = "WS",
              .lens_mm = 35.0,
              .camera_label = text,
              .setup_minutes = most,
              .shoot_minutes = most},
             {.shot_id = "b", .scene_id = "s2", .code = "2A", .status = DailyShotStatus::Shot},
             {.shot_id = "c", .scene_id = "s1", .code = "1B", .movement = text}};
  ProjectedPlan plan{
      .name = text, .px_per_foot = 10, .grid_width_feet = 10, .grid_height_feet = 10};
  plan.nodes = {{.id = "n1", .kind = PlanNodeKind::Camera, .label = text}};
  // The figures agree with each other: at 120 V, 1200 W draws 10 A, within the 20 A circuit, while
  // 3000 W draws 25 A and is marked as over.
  plan.power =
      ProjectedPower{.voltage = 120,
                     .circuits = {{text, 20, 1200, 10.0, false}, {"B", 20, 3000, 25.0, true}},
                     .unassigned_watts = 300};
  // The same plan twice, so the drawer's fixed ids meet in one page.
  d.plans = {plan, plan};
  // Matches the lists above: two scheduled scenes, three shots, one of them with status Shot.
  d.progress = ProjectedProgress{.scheduled_scenes = 2, .scheduled_shots = 3, .completed_shots = 1};
  ProjectedBoard board{.name = text};
  // Listed out of vertical order: i3 at y 0 follows i2 at y 5. The palette has a six-digit and a
  // three-digit colour.
  board.items = {{.id = "i1", .content = board_content::Text{text}, .x = 10, .y = 0},
                 {.id = "i2", .content = board_content::Image{"png", "image/png", text}, .y = 5},
                 {.id = "i3", .content = board_content::Palette{{"#A1B2C3", "#abc"}}, .y = 0}};
  p.boards = {board};
  // Copies the day as it stands, so this must follow the last change to d.
  p.tomorrow = d;
  return p;
}

}  // namespace kelvo::exports::html::set_pack::testing
