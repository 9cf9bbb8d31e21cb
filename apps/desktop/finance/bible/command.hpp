// The production bible written to a new file. Everything read from the
// project (the snapshot, the hospital check, the checkpoint that makes the
// database file self-contained, the receipt files) is read under the
// session lock and, inside it, the bundle lock; both are released before
// anything is rendered, so other commands run during a long export, and
// board, storyboard and plan images are read as they print, each read
// locking the bundle alone. The archive is written once, when every member
// is made; a failed export leaves no file.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"

#include <string>

namespace kelvo::desktop::finance {

// Writes the bible of the open project to the absolute path `path`, which
// must not exist. Refusals before anything is read or rendered: a relative
// path, a path without a parent, an existing target. Then the bundle's and
// store's errors, a day whose call sheet could not be exported on its own
// for its hospital, a receipt whose asset is gone, the document set's and
// any member's failure, and save_new's.
[[nodiscard]] Answer<Null> export_production_bible(App& app, std::string path);

}  // namespace kelvo::desktop::finance
