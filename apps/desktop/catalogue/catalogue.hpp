// The interface command catalogue: every command the interface may invoke,
// in its fixed registry order, with its execution, error form, documentation
// and arguments. The dispatcher routes by it and the bindings file is
// written from it. Built once on first use, read-only afterwards; safe from
// any thread.
#pragma once

#include "desktop/ipc/command.hpp"

#include <vector>

namespace kelvo::desktop {

// The catalogue; a duplicate name stops the process with
// "Command '<name>' is registered multiple times. Remove the duplicate registration.".
[[nodiscard]] const std::vector<CommandDef>& catalogue();

}  // namespace kelvo::desktop
