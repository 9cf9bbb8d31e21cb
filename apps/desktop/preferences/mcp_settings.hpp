// The port and scope of the in-app MCP server as the preferences keep them;
// the bearer tokens are kept beside them (Preferences::mcp_connection_settings).
// The interface commands that read and change them are in
// preference_commands/mcp_settings.hpp.
#pragma once

#include "core/json/record.hpp"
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
