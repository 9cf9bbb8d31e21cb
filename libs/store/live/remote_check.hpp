// What a command from a Live peer must pass before anything of it is
// stored: the checks a local edit passes, so that a peer cannot store what
// no local edit could and leave the project unreadable. Pure, safe from any
// thread.
#pragma once

#include "core/commands/command.hpp"
#include "store/error.hpp"

namespace kelvo::store::live {

// Validation, then the executor's text checks (Refusal::TextNotUtf8,
// Refusal::TextHoldsNul), then the interface's number bounds, with asset and
// enrollment commands bounded rather than refused. Validation and the bounds
// refuse with the Validation error and its sentence.
[[nodiscard]] Status check_remote(const Command& command);

}  // namespace kelvo::store::live
