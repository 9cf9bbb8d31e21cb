// The MCP server over local HTTP: the streamable HTTP transport on
// 127.0.0.1 at "/mcp", behind a bearer token.
//
// A head that has not ended within 64 KiB is answered 431 before any rule,
// and one with a line that is no field line (white space between a field's
// name and its colon, a field folded onto a next line) 400. Every other
// request passes, in order: the bearer check (exactly one
// Authorization value, "Bearer " and the token, compared in constant time:
// 401), the header rules (a value holding NUL, CR or LF, or a Content-Length
// that is not one number: 400), the framing rules (a Transfer-Encoding given
// twice, beside a Content-Length or not ending in chunked: 400; other
// codings before chunked: 501), the body cap (413, decided from the declared
// length before any of the body is read), the path (404), the Host and
// Origin checks (400, 403, through the URL module's host parser), then the
// transport's own rules. Header values are read as sent, whole. Every
// answer that says "Connection: close" ends its connection. A chunked
// body is read here, trailer fields and all: framing HTTP does not allow
// gets 400, chunks declaring more than the cap 413. Each protocol session is one JSON-RPC
// connection, kept in memory; a POST is answered as an event stream holding
// its one answer, so no stream outlives its request and GET (the server's
// own stream) is refused with 405. Until a request has arrived whole (its
// head, and unless the head is refused its body, of declared length or
// chunked) its connection waits off the workers, under one deadline for the
// whole request, and so does its answer while it is sent, under a deadline
// of its own (http_waiter.hpp), so neither slow senders nor slow readers
// hold back others. A client waiting for leave to send its body
// ("Expect: 100-continue") gets it only once its head has passed every rule
// above. A connection the server ends is drained before it closes, so a
// refusal reaches a client still sending its body; waiting connections are
// closed when the server stops. Replies advertise the idle limit as their
// Keep-Alive timeout.
//
// Thread-safety: `stop` may be called from any thread; everything else from
// the owning thread. Sessions are served concurrently, each one request at a
// time; tool calls meet at the bundle lock.
#pragma once

#include "mcp/http_waiter.hpp"
#include "mcp/server.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::mcp {

inline constexpr std::string_view http_path = "/mcp";
inline constexpr std::size_t max_body_bytes = std::size_t{4} * 1024 * 1024;
// At most this many protocol sessions are kept; a new one ends the session
// unused longest.
inline constexpr std::size_t max_sessions = 64;
// How long a stop waits before it abandons a server that has not ended.
inline constexpr std::chrono::seconds stop_wait{2};

// Shown when a token is not 64 hexadecimal digits.
inline constexpr std::string_view invalid_token = "Invalid MCP bearer token.";

class HttpServer {
 public:
  // Binds 127.0.0.1 at `port` (0: any free port) with SO_REUSEADDR only,
  // so a port another server holds fails with the system's text ("Address
  // already in use"). The token must be 64 hexadecimal digits. `limits`
  // bound how long connections may wait, take to send a request and take
  // to read its answer.
  [[nodiscard]] static std::expected<HttpServer, std::string> bind_with_token(
      std::uint16_t port, std::string token, McpServer server, http::WaitLimits limits = {});

  // A new token: two random version-4 UUIDs as 32 lowercase hexadecimal
  // digits each, joined.
  [[nodiscard]] static std::string new_token();

  HttpServer(HttpServer&&) noexcept;
  HttpServer& operator=(HttpServer&&) noexcept;
  ~HttpServer();  // stops serving and waits for it, if still running

  // "127.0.0.1:<port>" as bound.
  [[nodiscard]] const std::string& address() const;
  // "http://" + address + "/mcp".
  [[nodiscard]] std::string url() const;

  // Serves on a thread of its own; returns once connections are accepted.
  void start();

  // Stops accepting and ends the sessions; open requests finish, idle
  // keep-alive connections close. Returns at once.
  void shutdown();

  // Waits up to `limit` for serving to end: its outcome (the listener's
  // failure as its text), or none while it still runs. Once ended, every
  // later call answers success at once.
  [[nodiscard]] std::optional<std::expected<void, std::string>> wait_for(
      std::chrono::milliseconds limit);

  // Leaves a server that does not end to end on its own.
  void abandon();

  // shutdown, then wait_for `limit`, abandoning the server if it has not
  // ended by then.
  [[nodiscard]] std::optional<std::expected<void, std::string>> stop(
      std::chrono::milliseconds limit = stop_wait);

  struct State;

 private:
  explicit HttpServer(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace kelvo::mcp
