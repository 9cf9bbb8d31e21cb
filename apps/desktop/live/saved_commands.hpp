// The interface's four commands on the saved Live sessions: read or forget
// the editor session saved for one Live project, and the saved company
// administrator session. Each runs one saved-sessions operation on the data
// folder of this application (where its preferences live) and answers its
// result or its error text unchanged. Synchronous: each runs on the thread
// that delivered the call (the window's main thread) and holds FILE_LOCK only
// for its one operation.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/live/saved.hpp"

#include <optional>
#include <string>

namespace kelvo::desktop::live {

// The session saved under `live_id` (as given: not trimmed, not checked), or
// null.
[[nodiscard]] Answer<std::optional<saved::SavedLiveSession>> get_saved_live_session(
    App& app, std::string live_id);
[[nodiscard]] Answer<Null> clear_saved_live_session(App& app, std::string live_id);
[[nodiscard]] Answer<std::optional<saved::SavedCompanySession>> get_saved_company_session(App& app);
[[nodiscard]] Answer<Null> clear_saved_company_session(App& app);

// The folder holding live-sessions.json.
[[nodiscard]] std::filesystem::path data_folder(const App& app);

}  // namespace kelvo::desktop::live
