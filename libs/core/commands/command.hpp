// Command: the one value through which every change to a production is
// expressed. Externally tagged JSON, {"SetScene":{"id":"s1","value":null}},
// the same form in the undo log, the Live operation log, Live operations and
// the interface's apply_command. A Batch holds commands, batches included.
//
// Reading JSON text caps nesting at 127 levels, batches and records
// together, so a hostile batch cannot exhaust the stack. Commands are plain
// values, safe to move between threads; validating and applying them belong
// to the validation and the executor.
#pragma once

#include "core/commands/board_commands.hpp"
#include "core/commands/command_traits.hpp"
#include "core/commands/finance_commands.hpp"
#include "core/commands/production_commands.hpp"
#include "core/commands/scene_commands.hpp"
#include "core/commands/schedule_commands.hpp"
#include "core/commands/shot_commands.hpp"
#include "core/json/enumeration.hpp"

#include <variant>
#include <vector>

namespace kelvo {

struct Command;

namespace command {
// Applied in order as one edit; its inverse is the members' inverses reversed.
struct Batch {
  // No initialiser: clang would need Command complete here to build one.
  std::vector<Command> commands;
  friend bool operator==(const Batch&, const Batch&) = default;
};

template <>
struct Traits<Batch> : Declare<Handler::Own, Money::OfMembers, Schedule::OfMembers> {};
}  // namespace command

// The variants in their fixed order: the order of the interface type and of
// the names listed when a variant is unknown.
using CommandVariant = std::variant<
    command::SetScene, command::SetSceneScheduling, command::SetElement, command::SetShootDay,
    command::SetShootDayUnit, command::RainSwapDay, command::SetStrip, command::MoveStrip,
    command::TagElement, command::SetShot, command::SetOverhead, command::SetOverheadNorth,
    command::UpsertOverheadNode, command::SetScriptRevision, command::SetActiveRevision,
    command::SetProjectDetails, command::SetPerson, command::SetLocation, command::SetCallSheet,
    command::SetDepartmentNote, command::SetSceneEstimate, command::SetShotDetails,
    command::SetActorName, command::SetAlternateStripboard, command::SetAsset,
    command::PushGearToBudget, command::EditBudget, command::SetDailyActuals,
    command::SetDailyShotStatus, command::ApplyFieldCapture, command::SetDailyShotElapsed,
    command::SetDailyShotCapture, command::SetBoard, command::SetBoardItem, command::UpsertTake,
    command::DeleteTake, command::UpsertAvRow, command::DeleteAvRow, command::ReorderAvRows,
    command::CreateShotFromAvRow, command::SetLiveEnrollment, command::Batch>;

struct Command : CommandVariant {
  using variant_type = CommandVariant;
  using variant_type::variant_type;
};

namespace command {
// The compiler names the command that fails.
template <class T>
consteval bool declared() {
  static_assert(Declared<T>, "every command declares its command::Traits beside its struct");
  return true;
}
static_assert([]<class... A>(std::variant<A...>*) {
  return (declared<A>() && ...);
}(static_cast<CommandVariant*>(nullptr)));
}  // namespace command

// The JSON name of the command's variant: "SetScene", "Batch", ...
[[nodiscard]] std::string_view variant_name(const Command& command);

// The answers the Traits of `command` declare (command_traits.hpp): whether
// it can change money (under Money::OnRemoval only when it carries no
// value), and whether it touches the schedule. A batch answers yes when one
// of its members does, so an empty batch answers no.
[[nodiscard]] bool can_change_money(const Command& command);
[[nodiscard]] bool touches_schedule(const Command& command);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::Command> {
  static constexpr std::string_view name = "Command";
  static constexpr std::string_view module = "kelvo_core::commands";
  static constexpr auto variants = std::tuple{
      struct_variant<command::SetScene>("SetScene"),
      struct_variant<command::SetSceneScheduling>("SetSceneScheduling"),
      struct_variant<command::SetElement>("SetElement"),
      struct_variant<command::SetShootDay>("SetShootDay"),
      struct_variant<command::SetShootDayUnit>("SetShootDayUnit"),
      struct_variant<command::RainSwapDay>("RainSwapDay"),
      struct_variant<command::SetStrip>("SetStrip"),
      struct_variant<command::MoveStrip>("MoveStrip"),
      struct_variant<command::TagElement>("TagElement"),
      struct_variant<command::SetShot>("SetShot"),
      struct_variant<command::SetOverhead>("SetOverhead"),
      struct_variant<command::SetOverheadNorth>(
          "SetOverheadNorth",
          " Clockwise degrees from diagram up to true north. None clears the calibration."),
      struct_variant<command::UpsertOverheadNode>("UpsertOverheadNode"),
      struct_variant<command::SetScriptRevision>("SetScriptRevision"),
      struct_variant<command::SetActiveRevision>("SetActiveRevision"),
      struct_variant<command::SetProjectDetails>("SetProjectDetails"),
      struct_variant<command::SetPerson>("SetPerson"),
      struct_variant<command::SetLocation>("SetLocation"),
      struct_variant<command::SetCallSheet>("SetCallSheet"),
      struct_variant<command::SetDepartmentNote>("SetDepartmentNote"),
      struct_variant<command::SetSceneEstimate>("SetSceneEstimate"),
      struct_variant<command::SetShotDetails>("SetShotDetails"),
      struct_variant<command::SetActorName>("SetActorName"),
      struct_variant<command::SetAlternateStripboard>("SetAlternateStripboard"),
      struct_variant<command::SetAsset>("SetAsset").withheld(),
      struct_variant<command::PushGearToBudget>("PushGearToBudget"),
      struct_variant<command::EditBudget>("EditBudget"),
      struct_variant<command::SetDailyActuals>("SetDailyActuals"),
      struct_variant<command::SetDailyShotStatus>("SetDailyShotStatus"),
      struct_variant<command::ApplyFieldCapture>("ApplyFieldCapture"),
      struct_variant<command::SetDailyShotElapsed>("SetDailyShotElapsed"),
      struct_variant<command::SetDailyShotCapture>("SetDailyShotCapture"),
      struct_variant<command::SetBoard>("SetBoard"),
      struct_variant<command::SetBoardItem>("SetBoardItem"),
      struct_variant<command::UpsertTake>("UpsertTake"),
      struct_variant<command::DeleteTake>("DeleteTake"),
      struct_variant<command::UpsertAvRow>("UpsertAvRow"),
      struct_variant<command::DeleteAvRow>("DeleteAvRow"),
      struct_variant<command::ReorderAvRows>("ReorderAvRows"),
      struct_variant<command::CreateShotFromAvRow>("CreateShotFromAvRow"),
      struct_variant<command::SetLiveEnrollment>(
          "SetLiveEnrollment",
          " Local attachment settings are not editable through general-purpose IPC or sync.")
          .withheld(),
      newtype_variant("Batch", &command::Batch::commands),
  };
};
