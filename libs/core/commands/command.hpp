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
template <>
struct Sender<Batch> : Interface<> {};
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
template <class T>
consteval bool sender_declared() {
  static_assert(SenderDeclared<T>,
                "every command declares its command::Sender beside its struct: Interface<>, or "
                "LocalOnly with the refusal the interface boundary answers it with");
  return true;
}
static_assert([]<class... A>(std::variant<A...>*) {
  return (sender_declared<A>() && ...);
}(static_cast<CommandVariant*>(nullptr)));

// A struct variant of the command set, kept out of the interface types when
// its Sender is LocalOnly.
template <class C>
[[nodiscard]] constexpr json::StructVariant<C> declared_variant(std::string_view name,
                                                                std::string_view doc = {}) {
  const auto declared = json::struct_variant<C>(name, doc);
  return Sender<C>::local_only ? declared.withheld() : declared;
}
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
      command::declared_variant<command::SetScene>("SetScene"),
      command::declared_variant<command::SetSceneScheduling>("SetSceneScheduling"),
      command::declared_variant<command::SetElement>("SetElement"),
      command::declared_variant<command::SetShootDay>("SetShootDay"),
      command::declared_variant<command::SetShootDayUnit>("SetShootDayUnit"),
      command::declared_variant<command::RainSwapDay>("RainSwapDay"),
      command::declared_variant<command::SetStrip>("SetStrip"),
      command::declared_variant<command::MoveStrip>("MoveStrip"),
      command::declared_variant<command::TagElement>("TagElement"),
      command::declared_variant<command::SetShot>("SetShot"),
      command::declared_variant<command::SetOverhead>("SetOverhead"),
      command::declared_variant<command::SetOverheadNorth>(
          "SetOverheadNorth",
          " Clockwise degrees from diagram up to true north. None clears the calibration."),
      command::declared_variant<command::UpsertOverheadNode>("UpsertOverheadNode"),
      command::declared_variant<command::SetScriptRevision>("SetScriptRevision"),
      command::declared_variant<command::SetActiveRevision>("SetActiveRevision"),
      command::declared_variant<command::SetProjectDetails>("SetProjectDetails"),
      command::declared_variant<command::SetPerson>("SetPerson"),
      command::declared_variant<command::SetLocation>("SetLocation"),
      command::declared_variant<command::SetCallSheet>("SetCallSheet"),
      command::declared_variant<command::SetDepartmentNote>("SetDepartmentNote"),
      command::declared_variant<command::SetSceneEstimate>("SetSceneEstimate"),
      command::declared_variant<command::SetShotDetails>("SetShotDetails"),
      command::declared_variant<command::SetActorName>("SetActorName"),
      command::declared_variant<command::SetAlternateStripboard>("SetAlternateStripboard"),
      command::declared_variant<command::SetAsset>("SetAsset"),
      command::declared_variant<command::PushGearToBudget>("PushGearToBudget"),
      command::declared_variant<command::EditBudget>("EditBudget"),
      command::declared_variant<command::SetDailyActuals>("SetDailyActuals"),
      command::declared_variant<command::SetDailyShotStatus>("SetDailyShotStatus"),
      command::declared_variant<command::ApplyFieldCapture>("ApplyFieldCapture"),
      command::declared_variant<command::SetDailyShotElapsed>("SetDailyShotElapsed"),
      command::declared_variant<command::SetDailyShotCapture>("SetDailyShotCapture"),
      command::declared_variant<command::SetBoard>("SetBoard"),
      command::declared_variant<command::SetBoardItem>("SetBoardItem"),
      command::declared_variant<command::UpsertTake>("UpsertTake"),
      command::declared_variant<command::DeleteTake>("DeleteTake"),
      command::declared_variant<command::UpsertAvRow>("UpsertAvRow"),
      command::declared_variant<command::DeleteAvRow>("DeleteAvRow"),
      command::declared_variant<command::ReorderAvRows>("ReorderAvRows"),
      command::declared_variant<command::CreateShotFromAvRow>("CreateShotFromAvRow"),
      command::declared_variant<command::SetLiveEnrollment>(
          "SetLiveEnrollment",
          " Local attachment settings are not editable through general-purpose IPC or sync."),
      newtype_variant("Batch", &command::Batch::commands),
  };
};
