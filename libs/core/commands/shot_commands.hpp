// Commands of the shot list, the overhead plans and the take log.
// Plain values, safe from any thread.
#pragma once

#include "core/commands/command_traits.hpp"
#include "core/commands/set_record.hpp"
#include "core/model/overhead.hpp"
#include "core/model/shot.hpp"
#include "core/production/shot_details.hpp"
#include "core/slate/take.hpp"

#include <optional>
#include <string>

namespace kelvo::command {

using SetShot = SetRecord<Shot>;
using SetOverhead = SetRecord<Overhead>;
using SetShotDetails = SetRecord<ShotDetails>;

struct SetOverheadNorth {
  std::string overhead_id = {};
  std::optional<double> north_angle_deg = {};  // none clears the calibration
  friend bool operator==(const SetOverheadNorth&, const SetOverheadNorth&) = default;
};

struct UpsertOverheadNode {
  std::string overhead_id = {};
  std::string node_id = {};
  std::optional<OverheadNode> value = {};  // none removes the node
  friend bool operator==(const UpsertOverheadNode&, const UpsertOverheadNode&) = default;
};

struct UpsertTake {
  std::string id = {};
  Take take = {};
  friend bool operator==(const UpsertTake&, const UpsertTake&) = default;
};

struct DeleteTake {
  std::string id = {};
  friend bool operator==(const DeleteTake&, const DeleteTake&) = default;
};

// What the executor must know of each command (command_traits.hpp).
// A shot may be named by the daily records.
template <>
struct Traits<SetShot> : Declare<Handler::Own, Money::Yes, Schedule::No> {};
template <>
struct Traits<SetOverhead> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<SetShotDetails> : Declare<Handler::Production, Money::No, Schedule::No> {};
template <>
struct Traits<SetOverheadNorth> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<UpsertOverheadNode> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<UpsertTake> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<DeleteTake> : Declare<Handler::Own, Money::No, Schedule::No> {};

// Who may send each command (command_traits.hpp).
template <>
struct Sender<SetShot> : Interface<> {};
template <>
struct Sender<SetOverhead> : Interface<> {};
template <>
struct Sender<SetShotDetails> : Interface<> {};
template <>
struct Sender<SetOverheadNorth> : Interface<> {};
template <>
struct Sender<UpsertOverheadNode> : Interface<> {};
template <>
struct Sender<UpsertTake> : Interface<> {};
template <>
struct Sender<DeleteTake> : Interface<> {};

}  // namespace kelvo::command

template <>
struct kelvo::json::Describe<kelvo::command::SetOverheadNorth> {
  static constexpr auto fields = std::tuple{
      field("overhead_id", &command::SetOverheadNorth::overhead_id),
      field("north_angle_deg", &command::SetOverheadNorth::north_angle_deg),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::UpsertOverheadNode> {
  static constexpr auto fields = std::tuple{
      field("overhead_id", &command::UpsertOverheadNode::overhead_id),
      field("node_id", &command::UpsertOverheadNode::node_id),
      field("value", &command::UpsertOverheadNode::value),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::UpsertTake> {
  static constexpr auto fields = std::tuple{
      field("id", &command::UpsertTake::id),
      field("take", &command::UpsertTake::take),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::DeleteTake> {
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("id", &command::DeleteTake::id)};
};
