// The port and scope of the in-app MCP server as the preferences keep them,
// the bearer tokens beside them, and the interface commands that read and
// change them. The command that starts the server takes port, scope and
// token from Preferences::mcp_connection_settings.
#pragma once

#include "core/json/record.hpp"
#include "desktop/ipc/command.hpp"
#include "mcp/scope.hpp"

#include <cstdint>
#include <string>

namespace kelvo::desktop::preferences {

inline constexpr std::uint16_t default_mcp_port = 47529;

struct McpSettings {
  std::uint16_t port = default_mcp_port;  // on 127.0.0.1
  mcp::McpScope scope = mcp::McpScope::ReadOnly;
  friend bool operator==(const McpSettings&, const McpSettings&) = default;
};

}  // namespace kelvo::desktop::preferences

namespace kelvo::desktop {

[[nodiscard]] Answer<preferences::McpSettings> get_mcp_settings(App& app);
// Stores new settings, stopping a running in-app server first; the same
// settings again change nothing and leave it running. "Choose a fixed,
// nonzero MCP port." for port 0, before anything else. The server is not
// started again here.
[[nodiscard]] Answer<preferences::McpSettings> set_mcp_settings(App& app,
                                                                preferences::McpSettings value);

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::preferences::McpSettings> {
  using T = desktop::preferences::McpSettings;
  static constexpr std::string_view name = "McpSettings";
  static constexpr std::string_view module = "kelvo_desktop::preferences";
  static constexpr auto fields = std::tuple{
      field("port", &T::port),
      field("scope", &T::scope),
  };
};
