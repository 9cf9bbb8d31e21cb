// The checks a command passes before the store keeps it, wherever it came
// from. A local edit is validated and its texts must be storable; a command
// that arrives already made (a Live operation, a Live baseline) passes the
// same checks and, since no interface range check has seen it, the number
// bounds the interface holds: a peer's text with a NUL or a rate of 2^53
// would otherwise be stored and leave the project unreadable for everyone.
// Callers: the executor (storable_texts, for a local edit), the merge and the
// baseline apply (check_remote). Pure functions, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "store/error.hpp"

#include <string_view>

namespace kelvo::store::live {

// Every text of a command, map keys too, as its compact JSON form shows them:
// Refusal::TextNotUtf8 for malformed UTF-8, Refusal::TextHoldsNul for U+0000 (which the row
// writes would cut at).
[[nodiscard]] Status storable_texts(std::string_view command_json);

// In order: the Validation error of Command::validate, storable_texts on its JSON, then the
// Validation error of the number bounds (wire::check_command_bounds). Asset and enrollment
// commands are not refused here: the callers decide those.
[[nodiscard]] Status check_remote(const Command& command);

}  // namespace kelvo::store::live
