// Which production is open, and putting it on disk: create a project folder,
// start an in-memory sandbox, open a folder, save, and write a sandbox out as
// a folder of its own. Each holds the session lock from first step to last.
// A switch publishes the one event ProjectChanged and stamps an on-disk
// project as opened in the recent projects; any failure leaves the open
// project open and publishes nothing.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"

#include <string>

namespace kelvo::desktop {

// Makes the bundle folder `path` (its parent must exist; an existing one is
// refused with the system's text) under a fresh id and opens it. When the
// switch to it fails, the new folder is removed again.
[[nodiscard]] Answer<ProjectSnapshot> create_project(App& app, std::string path, std::string title);

// A new project held only in memory; the sandbox it replaces is discarded.
[[nodiscard]] Answer<ProjectSnapshot> create_sandbox_project(App& app, std::string title);

// Opens the bundle folder `path` for editing, upgrading an older schema.
[[nodiscard]] Answer<ProjectSnapshot> open_bundle(App& app, std::string path);

// Folds the write-ahead log into the database file. "Use Save As to save
// this in-memory project." for a sandbox.
[[nodiscard]] Answer<Null> save_bundle(App& app);

// Writes the open sandbox, history and all, to the new folder `path` and
// carries on there. "Open an in-memory project to save it as a new bundle."
// for a project on disk; an existing destination is never replaced.
[[nodiscard]] Answer<ProjectSnapshot> save_sandbox_as(App& app, std::string path);

}  // namespace kelvo::desktop
