/*
 * Prepares the C++ streams, clears leftovers and hands bundle and scope to the protocol server;
 * the stream setting must come before any input or output on them.
 */
#include "desktop/cli/mcp_stdio.hpp"

#include "mcp/stdio.hpp"
#include "store/files/leftovers.hpp"

#include <iostream>

namespace kelvo::desktop {

std::expected<void, std::string> serve_mcp_stdio(const std::filesystem::path& bundle,
                                                 McpScope scope) {
  std::ios::sync_with_stdio(false);
  store::files::remove_system_temp_leftovers();  // what a killed run's compiles left
  return mcp::serve_stdio(bundle, scope, std::cin, std::cout);
}

}  // namespace kelvo::desktop
