// The two commands at the ends of a project's life on Live. Interface
// commands: the dispatcher runs each on a task thread of its own.
//
// start_live_editor_session asks the service for an editor session: a new
// Live project for the open production (without a Live id) or a seat in an
// existing one. The session comes back with the called origin as its
// endpoint, is saved in live-sessions.json, and is handed to the background
// sync when the project open before the request is still open after it.
//
// archive_live_sync archives the open project's Live project on the service,
// then its local enrollment, drops every background credential and announces
// one ProjectChanged.
//
// Locks: the session only for the short local steps, never across a request;
// archive holds NETWORK from first to last, taken before the session. A
// project opened meanwhile is found by comparing bundle handles. No token is
// ever logged.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/transport/types.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::live {

// The command: the build's Live origin (none: "This Desktop build has no
// trusted Live service configured in VORLAN_LIVE_ORIGIN." before anything).
[[nodiscard]] Answer<LiveEditorSession> start_live_editor_session(
    App& app, std::optional<std::string> live_id, std::string identity_token);

// Its body against `origin`. Fails with the transport's sentences, "Save
// this production as a project before activating Live." for an unsaved
// production without a Live id, "Live returned an invalid response.", the
// session's and store's sentences and the saving's text.
[[nodiscard]] Answer<LiveEditorSession> start_editor_session(
    App& app, std::optional<std::string_view> origin, const std::optional<std::string>& live_id,
    std::string_view identity_token);

// The status after archiving; already archived: that status, nothing sent.
// "This project is not attached to Live.", the transport's sentences (the
// enrollment then stays as it was), "Live is archived. Reopen the original
// project to update its local status." when another project was opened
// meanwhile, and the session's and store's sentences.
[[nodiscard]] Answer<DesktopLiveStatus> archive_live_sync(App& app, std::string editor_token);

}  // namespace kelvo::desktop::live
