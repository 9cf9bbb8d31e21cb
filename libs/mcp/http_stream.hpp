// One HTTP request as it arrived: its head as sent, and the stream the
// library reads it from and writes its answer to. The request waiter
// gathers the bytes and sends the answer, so the stream never waits on the
// socket. One stream per request and thread.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::mcp::http {

// The header fields of `head` (request or status line first, blank line
// last) as sent. The library percent-decodes header values and drops empty
// ones, so neither the bearer, Host and Origin rules nor the body's length
// may rest on its reading. A request's head reaches here only when every
// line of it is a field line (http_waiter.hpp); lines without a colon are
// dropped.
[[nodiscard]] httplib::Headers sent_headers(std::string_view head);

// The method, target, path (decoded, as the library decodes it) and
// header fields of `head`; none when its request line is not a method, a
// target and an HTTP version.
[[nodiscard]] std::optional<httplib::Request> sent_request(std::string_view head);

// One request's connection: reads take the bytes gathered in `received`
// and fail past them; writes add to `answer`. What the request leaves
// unread stays in `received` for the next one.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(int socket, std::string& received, std::string& answer)
      : socket_(socket), received_(received), answer_(answer) {}
  ConnectionStream(const ConnectionStream&) = delete;
  ConnectionStream& operator=(const ConnectionStream&) = delete;
  ~ConnectionStream() override;

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* data, std::size_t size) override;
  ssize_t write(const char* data, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

  // The bytes read so far.
  [[nodiscard]] std::uint64_t consumed() const { return offset_; }

 private:
  int socket_;
  std::string& received_;
  std::string& answer_;
  std::size_t offset_ = 0;  // into received_
};

}  // namespace kelvo::mcp::http
