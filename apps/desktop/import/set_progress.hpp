// Set-progress files from the set pack applied to the project: the file is
// read and checked on its own before any lock, then checked against the
// project and applied inside one executor transaction. Reader refusals come
// back as their sentence; refusals against the project with "Invalid
// command: ". A file that changes nothing writes no history.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <string>

namespace kelvo::desktop::imports {

[[nodiscard]] Answer<Events> import_set_progress_json(App& app, std::string path);

}  // namespace kelvo::desktop::imports
