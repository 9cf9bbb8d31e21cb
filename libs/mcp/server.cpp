#include "mcp/server.hpp"

#include <utility>

namespace kelvo::mcp {
namespace {

using Object = json::Value::Object;

json::Value annotations(ToolKind kind) {
  Object hints{{"readOnlyHint", kind == ToolKind::Read}, {"openWorldHint", false}};
  if (kind != ToolKind::Read) hints.emplace("destructiveHint", kind == ToolKind::DestructiveWrite);
  return hints;
}

const json::Value& empty_input_schema() {
  static const json::Value schema = Object{{"type", "object"}, {"properties", Object{}}};
  return schema;
}

json::Value definition(const ToolDef& tool) {
  return Object{{"name", tool.name},
                {"description", tool.description},
                {"inputSchema", tool.input_schema != nullptr ? *tool.input_schema
                                                             : empty_input_schema()},
                {"annotations", annotations(tool.kind)}};
}

std::shared_ptr<const ToolTable> table_for(McpScope scope) {
  ToolTable table = full_tool_table();
  if (scope == McpScope::ReadOnly) {
    std::erase_if(table, [](const auto& entry) { return entry.second.kind != ToolKind::Read; });
  }
  return std::make_shared<const ToolTable>(std::move(table));
}

}  // namespace

std::expected<McpScope, std::string> scope_from_str(std::string_view text) {
  if (text == "read-only") return McpScope::ReadOnly;
  if (text == "edit") return McpScope::Edit;
  return std::unexpected(std::string(scope_refused));
}

McpTools tool_names() {
  McpTools names;
  for (const auto& [name, tool] : full_tool_table()) {
    (tool.kind == ToolKind::Read ? names.read_project : names.edit_project).emplace_back(name);
  }
  return names;
}

store::Result<McpServer> McpServer::for_path(const std::filesystem::path& folder, McpScope scope) {
  auto bundle = scope == McpScope::Edit ? store::bundle::Bundle::open(folder)
                                        : store::bundle::Bundle::open_read_only(folder);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  return scoped(std::make_shared<SharedBundle>(std::move(*bundle)), scope);
}

McpServer McpServer::scoped(std::shared_ptr<SharedBundle> bundle, McpScope scope) {
  // Two scopes, two tables, each built once and shared by every server.
  static const std::shared_ptr<const ToolTable> read_only = table_for(McpScope::ReadOnly);
  static const std::shared_ptr<const ToolTable> edit = table_for(McpScope::Edit);
  return McpServer(std::move(bundle), scope == McpScope::Edit ? edit : read_only, scope);
}

json::Value McpServer::list_tools() const {
  json::Value::Array tools;
  tools.reserve(tools_->size());
  for (const auto& [name, tool] : *tools_) tools.push_back(definition(tool));
  return Object{{"tools", std::move(tools)}};
}

const ToolDef* McpServer::get_tool(std::string_view name) const {
  const auto found = tools_->find(name);
  return found == tools_->end() ? nullptr : &found->second;
}

CallOutcome McpServer::call_tool(std::string_view name, const json::Value& arguments) const {
  const ToolDef* tool = get_tool(name);
  if (tool == nullptr) return std::unexpected(ProtocolError{error_code::invalid_params, "tool not found"});
  return tool->handler(*this, arguments);
}

std::expected<ProjectSnapshot, ProtocolError> McpServer::snapshot() const {
  std::optional<store::Result<ProjectSnapshot>> read;
  {
    auto guard = bundle_->lock();
    if (!guard) {
      return std::unexpected(ProtocolError{error_code::internal_error, "The project is unavailable."});
    }
    read = (*guard)->project_snapshot();
  }
  if (!*read) {
    // The store's own sentence is not passed on to clients.
    return std::unexpected(ProtocolError{error_code::internal_error, "The project could not be read."});
  }
  return std::move(**read);
}

json::Value structured_result(json::Value object) {
  std::string text = object.to_text();
  return Object{{"content", json::Value::Array{Object{{"type", "text"}, {"text", std::move(text)}}}},
                {"structuredContent", std::move(object)},
                {"isError", false}};
}

}  // namespace kelvo::mcp
