#include "mcp/server.hpp"

#include "core/commands/validation/range_check.hpp"
#include "core/json/text_format.hpp"
#include "store/bundle/checked_snapshot.hpp"
#include "store/bundle/pending_keys.hpp"

#include <sqlite3.h>

#include <type_traits>
#include <utility>
#include <variant>

namespace kelvo::mcp {
namespace {

using Object = json::Value::Object;

json::Value annotations(ToolKind kind) {
  Object hints{{"readOnlyHint", kind == ToolKind::Read}, {"openWorldHint", false}};
  if (kind != ToolKind::Read) hints.emplace("destructiveHint", kind == ToolKind::DestructiveWrite);
  return hints;
}

constexpr std::string_view empty_input_schema = R"({"properties":{},"type":"object"})";

// Keys in ascending order, as every object the server writes; the schema is
// spliced in as text so that its properties keep their order.
std::string definition(const ToolDef& tool) {
  return R"({"annotations":)" + annotations(tool.kind).to_text() + R"(,"description":)" +
         json::Value(tool.description).to_text() + R"(,"inputSchema":)" +
         (tool.input_schema != nullptr ? tool.input_schema().text
                                       : std::string(empty_input_schema)) +
         R"(,"name":)" + json::Value(tool.name).to_text() + "}";
}

std::shared_ptr<const ToolTable> table_for(McpScope scope) {
  ToolTable table = full_tool_table();
  if (scope == McpScope::ReadOnly) {
    std::erase_if(table, [](const auto& entry) { return entry.second.kind != ToolKind::Read; });
  }
  return std::make_shared<const ToolTable>(std::move(table));
}

// The tool error of a store error: the user's sentence where the store has
// one for the client, a fixed one for a conflicting batch, otherwise a
// sentence that leaves the store's internals out.
std::string write_error_text(const store::Error& error) {
  using E = store::Error;
  return std::visit(
      [&error](const auto& payload) -> std::string {
        using P = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<P, store::sqlite::Error>) {
          if ((payload.code & 0xFF) == SQLITE_CONSTRAINT) {
            return "The batch conflicts with a record or references a missing record.";
          }
        } else if constexpr (std::is_same_v<P, ValidationError> || std::is_same_v<P, BudgetError> ||
                             std::is_same_v<P, E::Missing> ||
                             std::is_same_v<P, E::LinkedCallSheetId> ||
                             std::is_same_v<P, E::InvalidCommand> ||
                             std::is_same_v<P, E::DuplicateCallSheetId> ||
                             std::is_same_v<P, E::TagRange> || std::is_same_v<P, store::Refusal>) {
          return store::to_string(error);
        }
        return "The project could not be updated.";
      },
      error.value);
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
  if (auto checked = store::bundle::checked_snapshot(*bundle); !checked)
    return std::unexpected(std::move(checked.error()));
  return scoped(std::make_shared<SharedBundle>(std::move(*bundle)), scope);
}

McpServer McpServer::scoped(std::shared_ptr<SharedBundle> bundle, McpScope scope) {
  // Two scopes, two tables, each built once and shared by every server.
  static const std::shared_ptr<const ToolTable> read_only = table_for(McpScope::ReadOnly);
  static const std::shared_ptr<const ToolTable> edit = table_for(McpScope::Edit);
  return McpServer(std::move(bundle), scope == McpScope::Edit ? edit : read_only, scope);
}

McpServer McpServer::with_events(EventsCallback callback) const {
  McpServer copy = *this;
  copy.on_events_ = std::make_shared<const EventsCallback>(std::move(callback));
  return copy;
}

std::string McpServer::list_tools() const {
  std::string text = R"({"tools":[)";
  for (const auto& [name, tool] : *tools_) {
    if (text.back() != '[') text += ',';
    text += definition(tool);
  }
  return text + "]}";
}

const ToolDef* McpServer::get_tool(std::string_view name) const {
  const auto found = tools_->find(name);
  return found == tools_->end() ? nullptr : &found->second;
}

CallOutcome McpServer::call_tool(std::string_view name, const json::Value& arguments) const {
  const ToolDef* tool = get_tool(name);
  if (tool == nullptr)
    return std::unexpected(ProtocolError{error_code::invalid_params, "tool not found"});
  return tool->handler(*this, arguments);
}

std::expected<ProjectSnapshot, ProtocolError> McpServer::snapshot() const {
  std::optional<store::Result<ProjectSnapshot>> read;
  {
    auto guard = bundle_->lock();
    if (!guard) {
      return std::unexpected(
          ProtocolError{error_code::internal_error, "The project is unavailable."});
    }
    read = (*guard)->project_snapshot();
  }
  if (!*read) {
    // The store's own sentence is not passed on to clients.
    return std::unexpected(
        ProtocolError{error_code::internal_error, "The project could not be read."});
  }
  return std::move(**read);
}

template <class Apply>
CallOutcome McpServer::write_with(const Apply& apply) const {
  if (scope_ != McpScope::Edit) {
    return std::unexpected(
        ProtocolError{error_code::invalid_request, "The MCP connection is read-only."});
  }
  std::optional<store::Result<store::executor::Events>> outcome;
  {
    auto guard = bundle_->lock();
    if (!guard) {
      return std::unexpected(
          ProtocolError{error_code::internal_error, "The project is unavailable."});
    }
    auto executor = (*guard)->executor();
    outcome = apply(executor);
  }
  if (*outcome && on_events_ && !(*outcome)->empty()) (*on_events_)(**outcome);
  return write_result(*outcome);
}

CallOutcome McpServer::write(const store::snapshot::Part& part, const WriteBuild& build) const {
  // The builder's own error and the range check's sentence do not fit the
  // executor's static refusal texts; they are held here and answered after
  // the executor has rolled the transaction back.
  std::optional<ToolResult> refused;
  // Keys left pending by any writer are computed before the lock is taken
  // for the edit, which then holds it about as long as the same edit does.
  if (scope_ == McpScope::Edit && !part.element_keys.empty())
    store::bundle::key_pending_elements(*bundle_);
  auto answer = write_with([&](store::executor::CommandExecutor& executor) {
    return executor.apply_optional_from_part(
        store::executor::HistorySource::Mcp, part,
        [&](const ProjectSnapshot& project)
            -> std::expected<std::optional<Command>, std::string_view> {
          auto command = build(project);
          if (!command) {
            refused = write_result(std::unexpected(std::move(command.error())));
          } else if (auto range = wire::check_command(*command)) {
            refused = error_result(std::move(*range));
          } else {
            return std::optional<Command>{std::move(*command)};
          }
          return std::unexpected(std::string_view{});
        });
  });
  if (refused && answer) return std::move(*refused);
  return answer;
}

CallOutcome McpServer::write(const Command& command) const {
  if (scope_ == McpScope::Edit) {
    if (auto range = wire::check_command(command)) return error_result(std::move(*range));
  }
  return write_with([&command](store::executor::CommandExecutor& executor) {
    return executor.apply(command, store::executor::HistorySource::Mcp);
  });
}

ToolResult error_result(std::string text) {
  return ToolResult(
      Object{{"content", json::Value::Array{Object{{"type", "text"}, {"text", std::move(text)}}}},
             {"isError", true}});
}

ToolResult write_result(const store::Result<store::executor::Events>& outcome) {
  if (!outcome) return error_result(write_error_text(outcome.error()));
  return structured_result(Object{{"events", json::to_value(*outcome)}});
}

ToolResult structured_result(json::Value object) {
  Object item{{"type", "text"}};
  item.emplace("text", object.to_text());
  json::Value::Array content;
  content.emplace_back(std::move(item));
  // Emplaced, not listed: a braced list would copy the whole answer.
  Object result{{"isError", false}};
  result.emplace("content", std::move(content));
  result.emplace("structuredContent", std::move(object));
  return ToolResult(std::move(result), true);
}

std::string result_text(const ToolResult& result) {
  if (!result.structured()) return result.value().to_text();
  // The text item is the structured content as compact text, so the second
  // copy is that text again rather than written anew.
  const std::string& compact =
      result.value().find("content")->as_array().front().find("text")->as_string();
  std::string out;
  out.reserve(2 * compact.size() + compact.size() / 4 + 96);
  out += R"({"content":[{"text":)";
  json::append_quoted(out, compact);
  out += R"(,"type":"text"}],"isError":false,"structuredContent":)";
  out += compact;
  out += '}';
  return out;
}

}  // namespace kelvo::mcp
