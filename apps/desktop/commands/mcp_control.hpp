// Control of the in-app MCP server: start it over local HTTP on the open
// project, stop it, report its state with the tool names of each scope, and
// the command line of the standard input and output mode. Each runs under
// the session lock for its whole run; the server itself never takes it.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/session/values.hpp"
#include "mcp/scope.hpp"

namespace kelvo::desktop {

struct McpStatus {
  McpRunState state = {};
  mcp::McpTools tools = {};
  friend bool operator==(const McpStatus&, const McpStatus&) = default;
};

// Serves the open project on 127.0.0.1 at the configured port with the
// configured scope's token; the writes of its clients are published like
// interface edits. Refuses a read-only project, a server still running,
// settings that cannot be read, a token that is not 64 hexadecimal digits
// and a port that cannot be bound (the system's text); a refusal changes
// nothing.
[[nodiscard]] Answer<McpConnection> start_mcp(App& app);

// Stops the server, waiting at most 2 seconds, and clears the last failure;
// fails only with the server's own failure.
[[nodiscard]] Answer<Null> stop_mcp(App& app);

// Running, stopped, or the failure of a server that ended on its own (kept
// until the next start or stop). Never fails.
[[nodiscard]] Answer<McpStatus> get_mcp_status(App& app);

// The executable and arguments that serve the saved project over standard
// input and output.
[[nodiscard]] Answer<McpStdioConfig> get_mcp_stdio_config(App& app, McpScope scope);

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::McpStatus> {
  static constexpr std::string_view name = "McpStatus";
  static constexpr std::string_view module = "kelvo_desktop::ipc";
  static constexpr auto fields = std::tuple{
      field("state", &desktop::McpStatus::state),
      field("tools", &desktop::McpStatus::tools),
  };
};
