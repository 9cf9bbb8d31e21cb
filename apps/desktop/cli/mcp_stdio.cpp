#include "desktop/cli/mcp_stdio.hpp"

#include "mcp/stdio.hpp"

#include <iostream>

namespace kelvo::desktop {

std::expected<void, std::string> serve_mcp_stdio(const std::filesystem::path& bundle,
                                                 McpScope scope) {
  std::ios::sync_with_stdio(false);
  return mcp::serve_stdio(bundle, scope, std::cin, std::cout);
}

}  // namespace kelvo::desktop
