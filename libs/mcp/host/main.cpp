// A minimal host of the standard input and output mode, for tests and
// benchmarks: kelvo-mcp-host <absolute bundle path> <read-only|edit>.
#include "mcp/stdio.hpp"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
  using namespace kelvo::mcp;
  const auto fail = [](std::string_view message) {
    std::cerr << message << '\n';
    return 1;
  };
  if (argc < 2 || !std::filesystem::path(argv[1]).is_absolute()) {
    return fail("Expected an absolute bundle path.");
  }
  if (argc < 3) return fail(scope_refused);
  if (argc > 3) return fail("Unexpected argument after the MCP scope.");
  const auto scope = scope_from_str(argv[2]);
  if (!scope) return fail(scope.error());
  std::ios::sync_with_stdio(false);
  const auto served = serve_stdio(argv[1], *scope, std::cin, std::cout);
  if (!served) return fail(served.error());
  return 0;
}
