#include "desktop/cli/mcp_stdio.hpp"

namespace kelvo::desktop {

// TODO(issue MCP server): open the bundle for the scope and serve it.
std::expected<void, std::string> serve_mcp_stdio(const std::filesystem::path&, McpScope) {
  return std::unexpected("The MCP server is not available in this version of Kelvo.");
}

}  // namespace kelvo::desktop
