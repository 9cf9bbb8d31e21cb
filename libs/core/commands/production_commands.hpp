// Commands of the project details, the directory, locations, call sheets
// and actor names.
// Plain values, safe from any thread.
#pragma once

#include "core/commands/command_traits.hpp"
#include "core/commands/set_record.hpp"
#include "core/production/call_sheet.hpp"
#include "core/production/location.hpp"
#include "core/production/person.hpp"
#include "core/production/project_info.hpp"

#include <string>

namespace kelvo::command {

using SetPerson = SetRecord<Person>;
using SetLocation = SetRecord<Location>;
using SetCallSheet = SetRecord<CallSheet>;
using SetActorName = SetRecord<std::string>;  // by cast element id

struct SetProjectDetails {
  ProjectDetails value = {};  // required: the details are never deleted
  friend bool operator==(const SetProjectDetails&, const SetProjectDetails&) = default;
};

// Sets one department's note on a shoot day's latest call sheet, as a new
// sheet version under `new_sheet_id`.
struct SetDepartmentNote {
  std::string shoot_day_id = {};
  std::string new_sheet_id = {};
  std::string department = {};
  std::string note = {};
  friend bool operator==(const SetDepartmentNote&, const SetDepartmentNote&) = default;
};

// What the executor must know of each command (command_traits.hpp).
// Crew lines link to people and work on the days their call sheets call
// them.
template <>
struct Traits<SetPerson> : Declare<Handler::Production, Money::Yes, Schedule::No> {};
template <>
struct Traits<SetLocation> : Declare<Handler::Production, Money::No, Schedule::No> {};
template <>
struct Traits<SetCallSheet> : Declare<Handler::Production, Money::Yes, Schedule::No> {};
template <>
struct Traits<SetActorName> : Declare<Handler::Production, Money::No, Schedule::No> {};
template <>
struct Traits<SetProjectDetails> : Declare<Handler::Production, Money::No, Schedule::No> {};
// Changes a sheet's department notes alone.
template <>
struct Traits<SetDepartmentNote> : Declare<Handler::Production, Money::No, Schedule::No> {};

// Who may send each command (command_traits.hpp).
template <>
struct Sender<SetPerson> : Interface<> {};
template <>
struct Sender<SetLocation> : Interface<> {};
template <>
struct Sender<SetCallSheet> : Interface<> {};
template <>
struct Sender<SetActorName> : Interface<> {};
template <>
struct Sender<SetProjectDetails> : Interface<> {};
template <>
struct Sender<SetDepartmentNote> : Interface<> {};

}  // namespace kelvo::command

template <>
struct kelvo::json::Describe<kelvo::command::SetProjectDetails> {
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("value", &command::SetProjectDetails::value)};
};

template <>
struct kelvo::json::Describe<kelvo::command::SetDepartmentNote> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &command::SetDepartmentNote::shoot_day_id),
      field("new_sheet_id", &command::SetDepartmentNote::new_sheet_id),
      field("department", &command::SetDepartmentNote::department),
      field("note", &command::SetDepartmentNote::note),
  };
};
