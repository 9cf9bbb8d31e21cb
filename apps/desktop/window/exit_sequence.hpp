// Closing the open project when the application ends: with the session
// locked (waiting for any command that holds it), the background sync's
// credentials are cleared, which abandons a running exchange, the in-app MCP
// server is stopped (two seconds, then aborted) and a writable on-disk project saved,
// so that its database is self-contained; read-only and in-memory projects
// are not written. The session keeps its project. A save failure wins over
// the server's own failure; either is the sentence to print.
#pragma once

#include "desktop/app/app.hpp"

#include <expected>
#include <string>

namespace kelvo::desktop::window {

[[nodiscard]] std::expected<void, std::string> close_project(App& app);

}  // namespace kelvo::desktop::window
