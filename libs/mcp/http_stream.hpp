// The reading side of one HTTP request: the head as sent, and the stream
// the request is read from and answered on once its head has arrived.
// One stream per request and thread.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::mcp::http {

// The header fields of `head` (request line first, blank line last) as
// sent. The library percent-decodes header values and drops empty ones, so
// neither the bearer, Host and Origin rules nor the body's length may rest
// on its reading; lines without a colon are dropped, as it drops them.
[[nodiscard]] httplib::Headers sent_headers(std::string_view head);

// One request's connection: first the bytes the request waiter already
// read, then the socket, read at most until the request's deadline. What the
// request leaves unread stays in `received` for the next one.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(int socket, std::string& received,
                   std::chrono::steady_clock::time_point read_deadline)
      : socket_(socket), received_(received), read_deadline_(read_deadline) {}
  ConnectionStream(const ConnectionStream&) = delete;
  ConnectionStream& operator=(const ConnectionStream&) = delete;
  ~ConnectionStream() override;

  // Reads wait at most until the deadline, each write at most five
  // seconds; -1 when the wait or the socket fails.
  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* data, std::size_t size) override;
  ssize_t write(const char* data, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

  // The bytes read so far.
  [[nodiscard]] std::uint64_t consumed() const { return consumed_; }

 private:
  int socket_;
  std::string& received_;
  std::chrono::steady_clock::time_point read_deadline_;
  std::size_t offset_ = 0;  // into received_
  std::uint64_t consumed_ = 0;
};

}  // namespace kelvo::mcp::http
