// The values the project session hands to the interface: the payloads of the
// two typed events, the MCP scope and stdio command line, the discard
// answers and the in-app MCP server's state. Plain values, any thread.
#pragma once

#include "core/commands/domain_event.hpp"
#include "core/json/json.hpp"
#include "mcp/scope.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo::desktop {

// Payload of "history-changed"; also the history status.
struct HistoryChanged {
  std::uint32_t undo_depth = 0;  // entries that can be undone
  std::uint32_t redo_depth = 0;  // entries that can be redone
  friend bool operator==(const HistoryChanged&, const HistoryChanged&) = default;
};

// Payload of "project-events": the events of one change, written as the
// list itself.
struct ProjectEvents {
  std::vector<DomainEvent> events = {};
  friend bool operator==(const ProjectEvents&, const ProjectEvents&) = default;
};

using McpScope = mcp::McpScope;

// The command-line word of a scope: "read-only" or "edit".
[[nodiscard]] std::string_view scope_word(McpScope scope);
// The scope a command-line word names, exactly and case-sensitively.
[[nodiscard]] std::optional<McpScope> scope_from_word(std::string_view word);

// How an AI client starts the headless MCP mode on the open project.
struct McpStdioConfig {
  std::string command = {};            // the executable
  std::vector<std::string> args = {};  // "--mcp-stdio", the project path, the scope word
  friend bool operator==(const McpStdioConfig&, const McpStdioConfig&) = default;
};

namespace web_starter_open {
struct Opened {
  friend bool operator==(const Opened&, const Opened&) = default;
};
// Opening would discard unsaved in-memory work: ask, then call again with `token`.
struct ConfirmDiscard {
  std::string token = {};
  friend bool operator==(const ConfirmDiscard&, const ConfirmDiscard&) = default;
};
// The confirmed situation no longer exists; nothing was opened.
struct ProjectChanged {
  friend bool operator==(const ProjectChanged&, const ProjectChanged&) = default;
};
}  // namespace web_starter_open

using WebStarterOpen = std::variant<web_starter_open::Opened, web_starter_open::ConfirmDiscard,
                                    web_starter_open::ProjectChanged>;

namespace mcp_run_state {
struct Stopped {
  friend bool operator==(const Stopped&, const Stopped&) = default;
};
struct Running {
  std::string url = {};
  friend bool operator==(const Running&, const Running&) = default;
};
// The last server ended or failed; `message` says how.
struct Error {
  std::string message = {};
  friend bool operator==(const Error&, const Error&) = default;
};
}  // namespace mcp_run_state

using McpRunState =
    std::variant<mcp_run_state::Stopped, mcp_run_state::Running, mcp_run_state::Error>;

// How clients reach the in-app MCP server that was just started.
struct McpConnection {
  std::string url = {};
  std::string bearer_token = {};
  McpScope scope = McpScope::ReadOnly;
  friend bool operator==(const McpConnection&, const McpConnection&) = default;
};

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::HistoryChanged> {
  static constexpr std::string_view name = "HistoryChanged";
  static constexpr std::string_view module = "kelvo_desktop::session";
  static constexpr auto fields = std::tuple{
      field("undo_depth", &desktop::HistoryChanged::undo_depth),
      field("redo_depth", &desktop::HistoryChanged::redo_depth),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::McpStdioConfig> {
  static constexpr std::string_view name = "McpStdioConfig";
  static constexpr std::string_view module = "kelvo_desktop::session";
  static constexpr auto fields = std::tuple{
      field("command", &desktop::McpStdioConfig::command),
      field("args", &desktop::McpStdioConfig::args),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::McpConnection> {
  static constexpr std::string_view name = "McpConnection";
  static constexpr std::string_view module = "kelvo_desktop::session";
  static constexpr auto fields = std::tuple{
      field("url", &desktop::McpConnection::url),
      field("bearer_token", &desktop::McpConnection::bearer_token),
      field("scope", &desktop::McpConnection::scope),
  };
};

// Tagged inside the object by "state": {"state": "stopped"},
// {"state": "running", "url": ...}, {"state": "error", "message": ...}.
// Only ever sent to the interface.
template <>
struct kelvo::json::Codec<kelvo::desktop::McpRunState> {
  static void write(const desktop::McpRunState& value, Sink& sink);
  static TypeExpr describe(TypeRegistry& types);
};

// Tagged inside the object by "state": {"state": "opened"},
// {"state": "confirm_discard", "token": ...}, {"state": "project_changed"}.
// Only ever sent to the interface.
template <>
struct kelvo::json::Codec<kelvo::desktop::WebStarterOpen> {
  static void write(const desktop::WebStarterOpen& value, Sink& sink);
  static TypeExpr describe(TypeRegistry& types);
};

// A one-field wrapper written as its list; the interface sees the alias
// `ProjectEvents = DomainEvent[]`.
template <>
struct kelvo::json::Codec<kelvo::desktop::ProjectEvents> {
  using List = std::vector<DomainEvent>;
  static void write(const desktop::ProjectEvents& value, Sink& sink) {
    Codec<List>::write(value.events, sink);
  }
  static Status read(Deserializer& de, desktop::ProjectEvents& out) {
    return Codec<List>::read(de, out.events);
  }
  static TypeExpr describe(TypeRegistry& types) {
    return types.define("ProjectEvents", [&types] {
      return TypeDef{.name = "ProjectEvents",
                     .module = "kelvo_desktop::session",
                     .shape = TypeDef::Shape::Alias,
                     .alias = Codec<List>::describe(types)};
    });
  }
};
