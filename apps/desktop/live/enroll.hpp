// Joining a local project to a Live project: attach the open project (as the
// seed of a new Live baseline, or as a copy that must equal the baseline Live
// holds), or download a Live project into a new project folder. Both return
// the attached bundle's status and hand the connection's editor token to the
// background sync. Interface commands: the dispatcher runs each on a task
// thread of its own, with no lock held.
//
// Download builds the bundle on disk in a hidden temporary folder beside
// `path`: the baseline's inline payloads are staged as they are decoded,
// otherwise each listed asset is fetched and written before the next, so at
// most one asset is in memory; the bundle is then restored already attached
// (its undo history starts empty: nothing of the download can be undone) and
// brought up to date page by page before it is moved onto `path` by a rename
// that never replaces. After any failure nothing is at `path` and the
// temporary folder is gone (a killed process may leave that hidden folder,
// never a bundle at `path`).
//
// Both hold NETWORK throughout, taken before the session, and never hold the
// session or bundle lock across a request: a project opened meanwhile is
// found by comparing bundle handles. Tokens are never logged.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/transport/types.hpp"

#include <string>

namespace kelvo::desktop::live {

// The open project's status after attaching it to `connection`. The
// endpoint must be an origin this build trusts (checked first); it is
// recorded in its normalised form. Without `bootstrap`, a project not yet
// attached must equal the baseline Live holds. "Save this production as a
// project before activating Live.", "This Live enrollment belongs to a
// different project.", "The open project changed during Live enrollment.",
// "This local copy differs from the Live baseline. Download the Live
// project into a new bundle.", "Live returned an invalid response.", and
// the transport's, session's and store's sentences.
[[nodiscard]] Answer<DesktopLiveStatus> attach_live_sync(App& app, LiveConnection connection,
                                                         bool bootstrap);

// The status of the new bundle written at `path`; the open project is left
// alone. "Choose an absolute file or project path."; a missing parent folder
// with the system's text before any request; "Live returned a baseline for a
// different project."; "Live did not advance its download cursor."; an
// existing `path` with the system's "File exists"; and the transport's and
// store's sentences.
[[nodiscard]] Answer<DesktopLiveStatus> download_live_bundle(App& app, LiveConnection connection,
                                                             std::string path);

}  // namespace kelvo::desktop::live
