// The MCP settings commands of the interface: the port and scope the
// preferences keep for the in-app server. The command that starts the
// server takes port, scope and token from Preferences::mcp_connection_settings.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/preferences/mcp_settings.hpp"

namespace kelvo::desktop {

[[nodiscard]] Answer<preferences::McpSettings> get_mcp_settings(App& app);
// Stores new settings, stopping a running in-app server first; the same
// settings again change nothing and leave it running. "Choose a fixed,
// nonzero MCP port." for port 0, before anything else. The server is not
// started again here.
[[nodiscard]] Answer<preferences::McpSettings> set_mcp_settings(App& app,
                                                                preferences::McpSettings value);

}  // namespace kelvo::desktop
