// A room scan turned into a new overhead plan of one active scene, as one
// undoable edit. The scan is read and parsed with no lock held, so the
// command remembers which project it started on, holding that project's
// shared bundle handle (an address alone could be reused by a project opened
// meanwhile), and refuses to write when the session holds another by then.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <string>

namespace kelvo::desktop::imports {

[[nodiscard]] Answer<Events> import_roomplan(App& app, std::string path, std::string scene_id,
                                             std::string name);

}  // namespace kelvo::desktop::imports
