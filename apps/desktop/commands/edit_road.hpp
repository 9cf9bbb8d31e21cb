// The one road every editing command takes: lock the session, take the
// editable bundle, run one executor entry on it, release the bundle, publish
// the events while the session is still held, return the events. A failure
// publishes nothing and comes back as the error's sentence.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"
#include "store/executor/executor.hpp"

#include <functional>

namespace kelvo::desktop {

using ExecutorEntry = std::function<store::Result<Events>(store::executor::CommandExecutor&)>;

// Runs `entry` on the open project's executor by the road above. Fails with
// "Reopen the project to edit it." for a read-only project on disk, "The
// active project is unavailable." for a poisoned bundle, or the store
// error's sentence.
[[nodiscard]] Answer<Events> run_edit(App& app, const ExecutorEntry& entry);

// As run_edit with a change computed from the snapshot inside the edit's own
// transaction, recorded as one "ui" step.
[[nodiscard]] Answer<Events> run_derived_edit(App& app, const store::executor::Build& build);
// As run_derived_edit with a builder that refuses with its own store error.
[[nodiscard]] Answer<Events> run_checked_edit(App& app, const store::executor::BuildChecked& build);

}  // namespace kelvo::desktop
