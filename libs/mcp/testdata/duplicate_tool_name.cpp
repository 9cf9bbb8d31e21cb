// Must not compile: two tools of the table share a name, so one of them
// would never be offered.
#include "mcp/server.hpp"

namespace {
using kelvo::mcp::ToolDef;

constexpr std::array first{ToolDef{.name = "list_scenes"}, ToolDef{.name = "list_shots"}};
constexpr std::array second{ToolDef{.name = "list_scenes"}};
constexpr auto joined = kelvo::mcp::join_tools(first, second);
}  // namespace
