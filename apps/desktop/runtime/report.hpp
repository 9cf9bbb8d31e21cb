// Background failures: one line on standard error, "Could not <task>: <error>".
// They never stop the program. Safe from any thread.
#pragma once

#include <string_view>

namespace kelvo::desktop {

void report(std::string_view task, std::string_view error);

}  // namespace kelvo::desktop
