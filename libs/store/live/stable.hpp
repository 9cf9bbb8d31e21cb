// The stored form of a command in the Live operation log: a batch is kept as
// one flat batch of every non-batch command inside it, depth first in member
// order, so nested batches (empty ones included) leave no trace; any other
// command is kept as it is. Used by the log's writes and the merge's rebase.
// Pure functions, safe from any thread.
#pragma once

#include "core/commands/command.hpp"

#include <vector>

namespace kelvo::store::live::stable {

// Appends the non-batch commands of `command` to `out`: a copy of `command` itself when it is
// not a batch.
void collect(const Command& command, std::vector<Command>& out);

// Whether `command` is already in stored form: not a batch, or a batch without batch members.
[[nodiscard]] bool is_stored_form(const Command& command);

// `command` in stored form.
[[nodiscard]] Command stored_form(const Command& command);

}  // namespace kelvo::store::live::stable
