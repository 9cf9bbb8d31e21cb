// Test support: putting records into the open project through the window's
// own edit command, so a test starts from a state any user could reach.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/json.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::desktop::testing {

// A scene with a heading, `eighths` long; an Omitted one is marked omitted
// in its screenplay too, as validation asks.
inline Command scene(std::string id, std::uint32_t eighths,
                     SceneStatus status = SceneStatus::Unchanged) {
  Scene value{.status = status};
  value.script.heading = "EXT. PIER - DAY";
  value.script.length.eighths = eighths;
  value.script.omitted = status == SceneStatus::Omitted;
  return Command{command::SetScene{.id = std::move(id), .value = std::move(value)}};
}

inline Command element(const std::string& id, std::string category) {
  return Command{
      command::SetElement{.id = id, .value = Element{.category = std::move(category), .name = id}}};
}

// A scene strip on `day_id`, or in the boneyard without one.
inline Command strip(std::string id, std::uint32_t position, std::string scene_id,
                     std::optional<std::string> day_id = std::nullopt) {
  return Command{command::SetStrip{
      .id = std::move(id),
      .value = StripItem{.day_id = std::move(day_id),
                         .position = position,
                         .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}}}};
}

// Shoot day `day_num` on 2026-05-<day_num>.
inline Command shoot_day(std::string id, std::uint32_t day_num, std::string unit = "Main") {
  const Date date = *Date::from_calendar(2026, 5, day_num);
  return Command{command::SetShootDay{
      .id = std::move(id),
      .value = ShootDay{.day_num = day_num, .date = date, .unit = std::move(unit)}}};
}

inline Command tag(std::string scene_id, std::string element_id) {
  return Command{command::TagElement{.scene_id = std::move(scene_id),
                                     .element_id = std::move(element_id),
                                     .value = Tag{.quantity = 1}}};
}

// Applies `members` as one batch; the failed reply's text, or empty.
inline std::string seed(TestApp& app, std::vector<Command> members) {
  const Command batch{command::Batch{.commands = std::move(members)}};
  const Reply reply = app.invoke(
      "apply_command", fmt::format(R"({{"command":{},"source":"Ui"}})", json::to_text(batch)));
  app.events.clear();
  return reply.ok ? std::string() : reply.json;
}

}  // namespace kelvo::desktop::testing
