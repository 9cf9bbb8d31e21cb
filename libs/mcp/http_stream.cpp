#include "mcp/http_stream.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

namespace kelvo::mcp::http {
namespace {

// How long an answer may wait for each write.
constexpr std::chrono::milliseconds write_wait{5000};

// Waits for one socket to be ready, at most `limit`.
bool ready(int socket, short events, std::chrono::milliseconds limit) {
  pollfd polled{.fd = socket, .events = events, .revents = 0};
  return ::poll(&polled, 1, static_cast<int>(std::max<std::int64_t>(limit.count(), 0))) > 0;
}

std::chrono::milliseconds left_until(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

std::pair<std::string, int> socket_address(int socket, bool peer) {
  sockaddr_in address{};
  socklen_t size = sizeof(address);
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? ::getpeername(socket, raw, &size) : ::getsockname(socket, raw, &size)) != 0)
    return {std::string(), -1};
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
  return {text, ntohs(address.sin_port)};
}

}  // namespace

httplib::Headers sent_headers(std::string_view head) {
  httplib::Headers headers;
  std::size_t line = head.find("\r\n");
  while (line != std::string_view::npos && line + 2 < head.size()) {
    const std::size_t start = line + 2;
    line = head.find("\r\n", start);
    const std::string_view text = head.substr(start, line - start);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = text.substr(colon + 1);
    const std::size_t first = value.find_first_not_of(" \t");
    value = first == std::string_view::npos ? std::string_view{} : value.substr(first);
    value = value.substr(0, value.find_last_not_of(" \t") + 1);
    headers.emplace(std::string(text.substr(0, colon)), std::string(value));
  }
  return headers;
}

ConnectionStream::~ConnectionStream() { received_.erase(0, offset_); }

bool ConnectionStream::is_readable() const {
  return offset_ < received_.size() || ready(socket_, POLLIN, left_until(read_deadline_));
}

bool ConnectionStream::is_writable() const { return ready(socket_, POLLOUT, write_wait); }

ssize_t ConnectionStream::read(char* data, std::size_t size) {
  if (offset_ == received_.size()) {
    received_.clear();
    offset_ = 0;
    if (!ready(socket_, POLLIN, left_until(read_deadline_))) return -1;
    char chunk[4096];
    const ssize_t got = ::recv(socket_, chunk, sizeof(chunk), 0);
    if (got <= 0) return got;
    received_.append(chunk, static_cast<std::size_t>(got));
  }
  const std::size_t taken = std::min(size, received_.size() - offset_);
  std::copy_n(received_.data() + offset_, taken, data);
  offset_ += taken;
  consumed_ += taken;
  return static_cast<ssize_t>(taken);
}

ssize_t ConnectionStream::write(const char* data, std::size_t size) {
  if (!is_writable()) return -1;
  return ::send(socket_, data, size, MSG_NOSIGNAL);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  std::tie(ip, port) = socket_address(socket_, true);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  std::tie(ip, port) = socket_address(socket_, false);
}

}  // namespace kelvo::mcp::http
