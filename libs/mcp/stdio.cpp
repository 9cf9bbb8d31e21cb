/*
 * Serves the protocol over byte streams in a single loop: read a line, hand it to the Connection,
 * write and flush its answer, then read the next. serve_stdio prepares the process and opens the
 * bundle before entering that loop through serve_stream. Failures travel up as sentences, and the
 * first one ends serving.
 */
#include "mcp/stdio.hpp"

#include "mcp/protocol.hpp"
#include "store/open_failure.hpp"

#include <cerrno>
#include <csignal>
#include <optional>
#include <system_error>

namespace kelvo::mcp {
namespace {

enum class LineRead : std::uint8_t { Line, TooLong, End };

// One line without its end (a "\r\n" end loses the "\r" too). A line over the
// cap is consumed to its end without being kept.
LineRead read_line(std::streambuf& in, std::string& line) {
  line.clear();
  bool too_long = false;
  bool any = false;
  using Traits = std::streambuf::traits_type;
  for (Traits::int_type c = in.sbumpc(); !Traits::eq_int_type(c, Traits::eof()); c = in.sbumpc()) {
    any = true;
    const char ch = Traits::to_char_type(c);
    if (ch == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return too_long ? LineRead::TooLong : LineRead::Line;
    }
    if (too_long) continue;
    // Tested after the newline, so a line of exactly the cap still passes: byte number 4194305 is
    // what marks it too long. A "\r" before the newline counts toward the cap.
    if (line.size() == max_line_bytes) {
      too_long = true;
      line.clear();
      continue;
    }
    line.push_back(ch);
  }
  if (too_long) return LineRead::TooLong;
  // A last line without a newline still counts: "ab" at end of input gives Line, and the next call
  // gives End.
  return any ? LineRead::Line : LineRead::End;
}

std::expected<void, std::string> send(std::ostream& out, const std::string& message) {
  // Cleared so that an older failure's errno is not reported as the cause of this one.
  errno = 0;
  out << message << '\n';
  // The client may wait for this answer before it writes again, so it cannot stay in the buffer.
  out.flush();
  if (out) return {};
  const int cause = errno;
  return std::unexpected(
      "Could not write to the MCP client: " +
      (cause != 0 ? std::generic_category().message(cause) : std::string("the output is closed")));
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

std::expected<void, std::string> serve_stream(McpServer server, std::istream& in,
                                              std::ostream& out) {
  Connection connection(std::move(server));
  std::streambuf* source = in.rdbuf();
  std::string line;
  while (true) {
    const LineRead read = read_line(*source, line);
    if (read == LineRead::End) break;
    std::optional<std::string> reply;
    if (read == LineRead::TooLong) {
      reply = parse_error_answer();
    } else if (!blank(line)) {
      auto handled = connection.handle(line);
      if (!handled) return std::unexpected(std::move(handled.error()));
      reply = std::move(*handled);
    }
    if (reply) {
      if (auto sent = send(out, *reply); !sent) return sent;
    }
  }
  if (!connection.initialized()) {
    return std::unexpected(
        std::string("The MCP client closed the connection before initializing."));
  }
  return {};
}

std::expected<void, std::string> serve_stdio(const std::filesystem::path& bundle, McpScope scope,
                                             std::istream& in, std::ostream& out) {
  // Set before the first write can happen. It holds for the whole process and is not restored on
  // return.
  std::signal(SIGPIPE, SIG_IGN);
  auto server = McpServer::for_path(bundle, scope);
  if (!server) return std::unexpected(store::open_failure(bundle, server.error()));
  return serve_stream(std::move(*server), in, out);
}

}  // namespace kelvo::mcp
