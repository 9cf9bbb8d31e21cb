// The access level of one MCP connection and the tool names each level
// offers. Plain values and pure functions, safe from any thread.
#pragma once

#include "core/json/json.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::mcp {

// ReadOnly offers only the read tools, Edit every tool.
#define KELVO_MCP_SCOPE(X) X(ReadOnly) X(Edit)
enum class McpScope : std::uint8_t { KELVO_MCP_SCOPE(KELVO_ENUMERATOR) };

inline constexpr std::string_view scope_refused = "Expected read-only or edit scope.";

// The command-line form: exactly "read-only" or "edit" (case-sensitive, no
// trimming); anything else fails with scope_refused.
[[nodiscard]] std::expected<McpScope, std::string> scope_from_str(std::string_view text);

// Tool names by the scope that exposes them, each list in byte order.
struct McpTools {
  std::vector<std::string> read_project = {};  // tools whose read-only hint is true
  std::vector<std::string> edit_project = {};  // every other tool
  friend bool operator==(const McpTools&, const McpTools&) = default;
};

// The names of the full tool table, whatever scope a server has.
[[nodiscard]] McpTools tool_names();

}  // namespace kelvo::mcp

template <>
struct kelvo::json::Describe<kelvo::mcp::McpScope> {
  static constexpr std::string_view name = "McpScope";
  static constexpr std::string_view module = "kelvo_mcp";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::mcp::McpScope, KELVO_MCP_SCOPE);
};
#undef KELVO_MCP_SCOPE

template <>
struct kelvo::json::Describe<kelvo::mcp::McpTools> {
  static constexpr std::string_view name = "McpTools";
  static constexpr std::string_view module = "kelvo_mcp";
  static constexpr std::string_view doc =
      "Tool names by the scope that exposes them; edit scope exposes both lists.";
  static constexpr auto fields = std::tuple{
      field("read_project", &mcp::McpTools::read_project),
      field("edit_project", &mcp::McpTools::edit_project),
  };
};
