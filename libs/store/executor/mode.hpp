// Shared vocabulary of the command handlers: how a command is being run and
// what a handler hands back. Plain values, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/commands/domain_event.hpp"

#include <vector>

namespace kelvo::store::executor {

// A new edit, or a stored inverse (undo) or command (redo) replayed. Guards
// meant for new input run only for edits; a replay restores what was stored.
enum class MutationMode { Edit, Undo, Redo };

// Input guards run except when replaying a stored inverse.
[[nodiscard]] constexpr bool checks_new_input(MutationMode mode) {
  return mode != MutationMode::Undo;
}

// The change events of one command, in the order they happened.
using Events = std::vector<DomainEvent>;

// A handler that announces exactly one change returns it with the inverse;
// the dispatch appends the event once the handler has succeeded.
struct Applied {
  Command inverse = {};
  DomainEvent event = {};
};

}  // namespace kelvo::store::executor
