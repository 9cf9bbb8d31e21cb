// The MCP server over a pair of byte streams, one JSON message per line:
// the standard input and output mode of the desktop executable.
//
// Lines longer than max_line_bytes are refused with a parse error and
// skipped whole, so a hostile client cannot make the server hold more than
// that. End of input after the handshake is a normal end; end of input before
// it, a first message other than initialize or ping, or an output that can no
// longer be written ends serving with an error sentence. Nothing but protocol
// messages is written to `out`.
#pragma once

#include "mcp/scope.hpp"
#include "mcp/server.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

namespace kelvo::mcp {

inline constexpr std::size_t max_line_bytes = std::size_t{4} * 1024 * 1024;

// Serves `server` until `in` ends. The error is the sentence to print.
[[nodiscard]] std::expected<void, std::string> serve_stream(McpServer server, std::istream& in,
                                                            std::ostream& out);

// Opens the bundle folder for `scope` (McpServer::for_path), ignores SIGPIPE
// so that a closed output is an error rather than the end of the process,
// and serves it. Fails with store::open_failure's sentence, naming `bundle`,
// when the bundle cannot be opened, else as serve_stream.
[[nodiscard]] std::expected<void, std::string> serve_stdio(const std::filesystem::path& bundle,
                                                           McpScope scope, std::istream& in,
                                                           std::ostream& out);

}  // namespace kelvo::mcp
