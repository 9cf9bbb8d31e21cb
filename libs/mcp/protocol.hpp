// The JSON-RPC 2.0 engine of one MCP connection: it takes the client's
// messages one at a time and gives the answers to send back.
//
// States: waiting for initialize (only ping is answered), then serving
// (initialize again, ping, tools/list, tools/call). Any other request or
// notification while waiting is a failed handshake, which ends the
// connection. Notifications are never answered. A connection serves one
// client from one thread; the server behind it may be shared.
#pragma once

#include "core/json/json.hpp"
#include "mcp/server.hpp"

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::mcp {

// Newest first; a client asking for another version is answered with the newest.
inline constexpr std::array<std::string_view, 4> protocol_versions = {"2025-11-25", "2025-06-18",
                                                                      "2025-03-26", "2024-11-05"};

inline constexpr std::string_view server_name = "kelvo-local";
inline constexpr std::string_view server_version = "0.1.0";
inline constexpr std::string_view server_title = "Kelvo";

// The protocol version answered to a client that asks for `requested`.
[[nodiscard]] std::string_view negotiate_version(std::string_view requested);

// The parse-error answer (id null) to a line that is not JSON or too long.
[[nodiscard]] std::string parse_error_answer();

class Connection {
 public:
  explicit Connection(McpServer server) : server_(std::move(server)) {}

  // The answer to one message as compact JSON text, none for a
  // notification; the handshake failure's sentence when the first message
  // is neither initialize nor ping.
  [[nodiscard]] std::expected<std::optional<std::string>, std::string> handle(
      std::string_view message);

  [[nodiscard]] bool initialized() const { return initialized_; }

 private:
  // The result as JSON text.
  [[nodiscard]] std::expected<std::string, ProtocolError> dispatch(std::string_view method,
                                                                   const json::Value& params);

  McpServer server_;
  bool initialized_ = false;
};

}  // namespace kelvo::mcp
