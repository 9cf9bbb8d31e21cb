// Commands of the schedule: shoot days and their units, strips, strip moves,
// the rain swap and alternate stripboards.
// Plain values, safe from any thread.
#pragma once

#include "core/commands/command_traits.hpp"
#include "core/commands/set_record.hpp"
#include "core/model/shoot_day.hpp"
#include "core/model/strip.hpp"
#include "core/production/alternate_stripboard.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::command {

using SetShootDay = SetRecord<ShootDay>;
using SetStrip = SetRecord<StripItem>;
using SetAlternateStripboard = SetRecord<AlternateStripboard>;

struct SetShootDayUnit {
  std::string shoot_day_id = {};
  std::string unit = {};
  friend bool operator==(const SetShootDayUnit&, const SetShootDayUnit&) = default;
};

// Swaps a day's exterior strips for the given cover scenes.
struct RainSwapDay {
  std::string shoot_day_id = {};
  std::vector<std::string> cover_scene_ids = {};
  friend bool operator==(const RainSwapDay&, const RainSwapDay&) = default;
};

struct MoveStrip {
  std::string id = {};
  std::optional<std::string> to_day_id = {};  // none: the boneyard
  std::uint32_t position = 0;
  friend bool operator==(const MoveStrip&, const MoveStrip&) = default;
};

// What the executor must know of each command (command_traits.hpp).
// A shoot day may be named by the daily records.
template <>
struct Traits<SetShootDay> : Declare<Handler::Own, Money::Yes, Schedule::Yes> {};
template <>
struct Traits<SetStrip> : Declare<Handler::Own, Money::No, Schedule::Yes> {};
// Another stripboard is a plan, not the schedule.
template <>
struct Traits<SetAlternateStripboard> : Declare<Handler::Production, Money::No, Schedule::No> {};
// A day's unit moves nothing between days.
template <>
struct Traits<SetShootDayUnit> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<RainSwapDay> : Declare<Handler::Own, Money::No, Schedule::Yes> {};
template <>
struct Traits<MoveStrip> : Declare<Handler::Own, Money::No, Schedule::Yes> {};

// Who may send each command (command_traits.hpp).
template <>
struct Sender<SetShootDay> : Interface<> {};
template <>
struct Sender<SetStrip> : Interface<> {};
template <>
struct Sender<SetAlternateStripboard> : Interface<> {};
template <>
struct Sender<SetShootDayUnit> : Interface<> {};
template <>
struct Sender<RainSwapDay> : Interface<> {};
template <>
struct Sender<MoveStrip> : Interface<> {};

}  // namespace kelvo::command

template <>
struct kelvo::json::Describe<kelvo::command::SetShootDayUnit> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &command::SetShootDayUnit::shoot_day_id),
      field("unit", &command::SetShootDayUnit::unit),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::RainSwapDay> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &command::RainSwapDay::shoot_day_id),
      field("cover_scene_ids", &command::RainSwapDay::cover_scene_ids),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::MoveStrip> {
  static constexpr auto fields = std::tuple{
      field("id", &command::MoveStrip::id),
      field("to_day_id", &command::MoveStrip::to_day_id),
      field("position", &command::MoveStrip::position),
  };
};
