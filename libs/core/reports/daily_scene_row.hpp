// The rows of a shoot day's progress report: one per scene scheduled on the
// day, in strip order, with its heading data, its scheduled and shot page
// eighths, its setups and whether it is untouched, partly shot, complete or
// pushed to a later shoot day. Report values, written but never read.
// Pure functions, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/script/script_scene.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo {

namespace daily_scene_status {
struct NotStarted {
  friend bool operator==(const NotStarted&, const NotStarted&) = default;
};
struct Partial {  // some shots done on the day
  friend bool operator==(const Partial&, const Partial&) = default;
};
struct Complete {
  friend bool operator==(const Complete&, const Complete&) = default;
};
struct Pushed {
  std::string shoot_day_id = {};  // the earliest later day the scene is scheduled on
  friend bool operator==(const Pushed&, const Pushed&) = default;
};
}  // namespace daily_scene_status

using DailySceneStatus = std::variant<daily_scene_status::NotStarted, daily_scene_status::Partial,
                                      daily_scene_status::Complete, daily_scene_status::Pushed>;

struct DailySceneRow {
  std::string scene_id = {};
  std::optional<std::string> scene_number = {};
  std::string set = {};
  InteriorExterior int_ext = InteriorExterior::Unspecified;
  TimeOfDay time_of_day = TimeOfDay::Unspecified;
  std::uint32_t scheduled_eighths = 0;
  std::uint32_t shot_eighths = 0;  // all of the scene once complete, else 0
  std::uint32_t setups_done = 0;   // shots marked Shot on the day
  std::uint32_t setups_planned = 0;
  DailySceneStatus status = {};
  friend bool operator==(const DailySceneRow&, const DailySceneRow&) = default;
};

// Page eighths of every scene neither omitted by status nor in its
// screenplay, by scene id.
using SceneLengths = std::map<std::string_view, std::uint32_t>;

namespace scenes {

// One row per counted scene with a scene strip on `shoot_day_id`, at its
// first strip in (position, strip id) order. `completed` holds the scenes
// the day finished, all keys of `lengths`.
[[nodiscard]] std::vector<DailySceneRow> scene_rows(const ProjectSnapshot& snapshot,
                                                    std::string_view shoot_day_id,
                                                    const SceneLengths& lengths,
                                                    const std::set<std::string_view>& completed);

}  // namespace scenes
}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::daily_scene_status::Pushed> {
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &daily_scene_status::Pushed::shoot_day_id)};
};

template <>
struct kelvo::json::Describe<kelvo::DailySceneStatus> {
  static constexpr std::string_view name = "DailySceneStatus";
  static constexpr std::string_view module = "kelvo_core::daily::scenes";
  static constexpr auto variants = std::tuple{
      unit_variant<daily_scene_status::NotStarted>("NotStarted"),
      unit_variant<daily_scene_status::Partial>("Partial"),
      unit_variant<daily_scene_status::Complete>("Complete"),
      struct_variant<daily_scene_status::Pushed>(
          "Pushed", " Not complete and scheduled again on a later shoot day."),
  };
};

template <>
struct kelvo::json::Describe<kelvo::DailySceneRow> {
  static constexpr std::string_view name = "DailySceneRow";
  static constexpr std::string_view module = "kelvo_core::daily::scenes";
  static constexpr auto fields = std::tuple{
      field("scene_id", &DailySceneRow::scene_id),
      field("scene_number", &DailySceneRow::scene_number),
      field("set", &DailySceneRow::set).documented(" The set as the heading names it."),
      field("int_ext", &DailySceneRow::int_ext),
      field("time_of_day", &DailySceneRow::time_of_day),
      field("scheduled_eighths", &DailySceneRow::scheduled_eighths),
      field("shot_eighths", &DailySceneRow::shot_eighths)
          .documented(
              " The full scene once complete; partial pages are not recorded, so they count as "
              "zero."),
      field("setups_done", &DailySceneRow::setups_done),
      field("setups_planned", &DailySceneRow::setups_planned),
      field("status", &DailySceneRow::status),
  };
};
