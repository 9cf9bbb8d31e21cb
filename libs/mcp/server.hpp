// The MCP server over one project bundle: its scope, its tool table and the
// read path every read tool shares.
//
// A server is a cheap handle: copies share the bundle, the (scoped) tool
// table and the events callback, nothing else; it keeps no state between
// calls. Tool calls are synchronous and meet other users of the bundle at its
// one lock, held while a snapshot is read or one write is committed; answers
// are built after the lock is released. Safe to call from several threads at
// once.
#pragma once

#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "mcp/schema.hpp"
#include "mcp/scope.hpp"
#include "store/bundle/shared_bundle.hpp"
#include "store/error.hpp"
#include "store/executor/mode.hpp"
#include "store/snapshot/part.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::mcp {

// A JSON-RPC error object: numeric code and message, never data.
struct ProtocolError {
  std::int64_t code = 0;
  std::string message = {};
  friend bool operator==(const ProtocolError&, const ProtocolError&) = default;
};

namespace error_code {
inline constexpr std::int64_t parse_error = -32700;
inline constexpr std::int64_t invalid_request = -32600;
inline constexpr std::int64_t method_not_found = -32601;
inline constexpr std::int64_t invalid_params = -32602;
inline constexpr std::int64_t internal_error = -32603;
}  // namespace error_code

// A tools/call result: "content", optional "structuredContent", "isError".
// One made by structured_result is known as structured for as long as it
// lasts (it cannot be changed), so that its answer copies its text item,
// the structured content's compact text, rather than writing it anew.
class ToolResult {
 public:
  // A result written as it stands.
  explicit ToolResult(json::Value value) : value_(std::move(value)) {}

  [[nodiscard]] const json::Value& value() const { return value_; }
  [[nodiscard]] bool structured() const { return structured_; }

  friend bool operator==(const ToolResult&, const ToolResult&) = default;

 private:
  friend ToolResult structured_result(json::Value object);
  ToolResult(json::Value value, bool structured)
      : value_(std::move(value)), structured_(structured) {}

  json::Value value_;
  bool structured_ = false;
};

// A tool's answer or its refusal.
using CallOutcome = std::expected<ToolResult, ProtocolError>;

class McpServer;

// How a tool is announced to clients.
enum class ToolKind : std::uint8_t {
  Read,              // readOnlyHint true, openWorldHint false
  DestructiveWrite,  // readOnlyHint false, destructiveHint true, openWorldHint false
  AdditiveWrite,     // readOnlyHint false, destructiveHint false, openWorldHint false
};

struct ToolDef {
  std::string_view name = {};
  std::string_view description = {};
  ToolKind kind = ToolKind::Read;
  const InputSchema& (*input_schema)() = nullptr;  // none: the tool takes no input
  // Reads the arguments (null when the call carried none) and answers.
  CallOutcome (*handler)(const McpServer& server, const json::Value& arguments) = nullptr;
};

using ToolTable = std::map<std::string_view, ToolDef, std::less<>>;

// Not constant, so never reached while building: a call to it names the
// fault that stopped the build.
void two_tools_share_a_name();

// The groups' tools as one list. The table is keyed by name, so a name used
// twice would drop a tool: such a list does not build.
template <std::size_t... N>
consteval std::array<ToolDef, (N + ...)> join_tools(const std::array<ToolDef, N>&... groups) {
  std::array<ToolDef, (N + ...)> all{};
  auto next = all.begin();
  ((next = std::ranges::copy(groups, next).out), ...);
  for (auto tool = all.begin(); tool != all.end(); ++tool) {
    if (std::find_if(std::next(tool), all.end(),
                     [&](const ToolDef& other) { return other.name == tool->name; }) != all.end()) {
      two_tools_share_a_name();
    }
  }
  return all;
}

// Every tool, keyed (and so listed) by name; built once.
[[nodiscard]] const ToolTable& full_tool_table();

// A write tool's command, built from the part of the project state it is
// committed on that the tool reads.
using WriteBuild = std::function<store::Result<Command>(const ProjectSnapshot&)>;

class McpServer {
 public:
  using SharedBundle = store::bundle::SharedBundle;
  // Told of every committed write's events, in order, once per write, after
  // the bundle lock is released.
  using EventsCallback = std::function<void(const store::executor::Events&)>;

  // Opens the bundle folder for this process alone: read-write (an older
  // project migrated) for Edit, read-only for ReadOnly, and refuses a project
  // the window would refuse (store::bundle::checked_snapshot). The store
  // error is returned unchanged.
  [[nodiscard]] static store::Result<McpServer> for_path(const std::filesystem::path& folder,
                                                         McpScope scope);

  // A server on a bundle shared with others; ReadOnly keeps only the tools
  // whose read-only hint is true.
  [[nodiscard]] static McpServer scoped(std::shared_ptr<SharedBundle> bundle, McpScope scope);

  [[nodiscard]] McpScope scope() const { return scope_; }

  // This server, telling `callback` of its writes' events.
  [[nodiscard]] McpServer with_events(EventsCallback callback) const;

  // The tools/list result as JSON text: every tool of the scope, by name,
  // one page; each input schema lists its properties in declared order.
  [[nodiscard]] std::string list_tools() const;

  // The named tool of this scope, or none.
  [[nodiscard]] const ToolDef* get_tool(std::string_view name) const;

  // tools/call. -32602 "tool not found" for a name outside the scope; a tool
  // with input refuses arguments its record does not read with -32602
  // "failed to deserialize parameters: <reader's message>" before the bundle
  // is touched. `arguments` null means none were given.
  [[nodiscard]] CallOutcome call_tool(std::string_view name, const json::Value& arguments) const;

  // A whole snapshot read under the bundle lock, released before returning.
  // -32603 "The project is unavailable." when the lock is poisoned, -32603
  // "The project could not be read." when the read fails.
  [[nodiscard]] std::expected<ProjectSnapshot, ProtocolError> snapshot() const;

  // One undoable edit with the history source "mcp": `build` runs on
  // `part` of the project (store/snapshot/part.hpp), read inside the
  // writing transaction, and its command is committed in that transaction. -32600 "The MCP
  // connection is read-only." outside the edit scope, -32603 "The project is unavailable." when the
  // lock is poisoned; every other outcome is a tool result (write_result). A command outside the
  // interface's number ranges is refused with the range check's sentence and nothing is written.
  [[nodiscard]] CallOutcome write(const store::snapshot::Part& part, const WriteBuild& build) const;
  // As write, for a command that needs no project state.
  [[nodiscard]] CallOutcome write(const Command& command) const;

 private:
  McpServer(std::shared_ptr<SharedBundle> bundle, std::shared_ptr<const ToolTable> tools,
            McpScope scope)
      : bundle_(std::move(bundle)), tools_(std::move(tools)), scope_(scope) {}

  template <class Apply>
  [[nodiscard]] CallOutcome write_with(const Apply& apply) const;

  std::shared_ptr<SharedBundle> bundle_;
  std::shared_ptr<const ToolTable> tools_;           // this scope's tools
  std::shared_ptr<const EventsCallback> on_events_;  // none: nobody is told
  McpScope scope_;
};

// The tool result of a read: structured content `object`, the same JSON as
// one compact text item, isError false.
[[nodiscard]] ToolResult structured_result(json::Value object);
// A tool result as compact JSON text, as `result.value().to_text()` writes
// it; a structured result's content is copied from its text item.
[[nodiscard]] std::string result_text(const ToolResult& result);

// A refused tool call's result: `text` as the one text item, isError true.
[[nodiscard]] ToolResult error_result(std::string text);

// A write's tool result: its events as {"events": [...]}, or the error's
// text for the client (store failures beneath the user's level are not
// passed on).
[[nodiscard]] ToolResult write_result(const store::Result<store::executor::Events>& outcome);

// Reads a tool's input record from its arguments (null counts as {}).
template <json::NamedRecord Input>
[[nodiscard]] std::expected<Input, ProtocolError> read_arguments(const json::Value& arguments) {
  auto input = arguments.is_null() ? json::from_value<Input>(json::Value::Object{})
                                   : json::from_value<Input>(arguments);
  if (!input) {
    return std::unexpected(
        ProtocolError{error_code::invalid_params,
                      "failed to deserialize parameters: " + json::to_string(input.error())});
  }
  return std::move(*input);
}

}  // namespace kelvo::mcp
