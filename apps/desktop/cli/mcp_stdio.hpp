// The headless MCP mode's server: serves the bundle to one client over
// standard input and output until the client closes the stream. Writes
// nothing but protocol messages to standard output; the failure is the one
// line the mode prints. First clears what a killed run of the program left
// in the system's temporary folder (files::remove_system_temp_leftovers).
#pragma once

#include "desktop/session/values.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace kelvo::desktop {

[[nodiscard]] std::expected<void, std::string> serve_mcp_stdio(const std::filesystem::path& bundle,
                                                               McpScope scope);

}  // namespace kelvo::desktop
