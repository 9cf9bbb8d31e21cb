// Commands of the breakdown: scenes and their scheduling fields and time
// estimates, elements, tags and script revisions.
// Plain values, safe from any thread.
#pragma once

#include "core/commands/command_traits.hpp"
#include "core/commands/set_record.hpp"
#include "core/model/element.hpp"
#include "core/model/scene.hpp"
#include "core/model/script_revision.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo::command {

// On an existing scene the scheduling fields of the value are not applied:
// they change only through SetSceneScheduling.
using SetScene = SetRecord<Scene>;
using SetElement = SetRecord<Element>;
using SetScriptRevision = SetRecord<ScriptRevision>;
using SetSceneEstimate = SetRecord<std::uint32_t>;  // whole minutes

struct SetSceneScheduling {
  std::string scene_id = {};
  bool is_cover_set = false;
  std::optional<std::string> episode = {};
  std::string unit = {};
  friend bool operator==(const SetSceneScheduling&, const SetSceneScheduling&) = default;
};

// Sets or (no value) removes the tag of one element in one scene.
struct TagElement {
  std::string scene_id = {};
  std::string element_id = {};
  std::optional<Tag> value = {};
  friend bool operator==(const TagElement&, const TagElement&) = default;
};

struct SetActiveRevision {
  std::optional<std::string> id = {};  // none: no active revision
  friend bool operator==(const SetActiveRevision&, const SetActiveRevision&) = default;
};

// What the executor must know of each command (command_traits.hpp).
// A scene or element may be named by the daily records or a cast line, and
// its tags and status decide which elements work on which days.
template <>
struct Traits<SetScene> : Declare<Handler::Own, Money::Yes, Schedule::Yes> {};
template <>
struct Traits<SetElement> : Declare<Handler::Own, Money::Yes, Schedule::Yes> {};
template <>
struct Traits<SetScriptRevision> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<SetSceneEstimate> : Declare<Handler::Production, Money::No, Schedule::No> {};
// The unit, episode and cover flag move nothing between days.
template <>
struct Traits<SetSceneScheduling> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<TagElement> : Declare<Handler::Own, Money::No, Schedule::Yes> {};
template <>
struct Traits<SetActiveRevision> : Declare<Handler::Own, Money::No, Schedule::No> {};

// Who may send each command (command_traits.hpp).
template <>
struct Sender<SetScene> : Interface<> {};
template <>
struct Sender<SetElement> : Interface<> {};
template <>
struct Sender<SetScriptRevision> : Interface<> {};
template <>
struct Sender<SetSceneEstimate> : Interface<> {};
template <>
struct Sender<SetSceneScheduling> : Interface<> {};
template <>
struct Sender<TagElement> : Interface<> {};
template <>
struct Sender<SetActiveRevision> : Interface<> {};

}  // namespace kelvo::command

template <>
struct kelvo::json::Describe<kelvo::command::SetSceneScheduling> {
  static constexpr auto fields = std::tuple{
      field("scene_id", &command::SetSceneScheduling::scene_id),
      field("is_cover_set", &command::SetSceneScheduling::is_cover_set),
      field("episode", &command::SetSceneScheduling::episode),
      field("unit", &command::SetSceneScheduling::unit),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::TagElement> {
  static constexpr auto fields = std::tuple{
      field("scene_id", &command::TagElement::scene_id),
      field("element_id", &command::TagElement::element_id),
      field("value", &command::TagElement::value),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::SetActiveRevision> {
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("id", &command::SetActiveRevision::id)};
};
