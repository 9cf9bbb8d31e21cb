/*
 * Turns a request head into the library's request type and serves the library its bytes from
 * memory. The head is parsed straight from the received text, so header values keep the form they
 * were sent in. ConnectionStream then reads from the shared received_ buffer by offset and appends
 * the answer to answer_; the socket itself is asked only for its addresses.
 */
#include "mcp/http_stream.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace kelvo::mcp::http {
namespace {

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
    // Moves on before the checks below, so `continue` cannot loop on one line. The closing blank
    // line comes out as an empty text without a colon and is dropped.
    line = head.find("\r\n", start);
    const std::string_view text = head.substr(start, line - start);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = text.substr(colon + 1);
    const std::size_t first = value.find_first_not_of(" \t");
    value = first == std::string_view::npos ? std::string_view{} : value.substr(first);
    // For an empty value find_last_not_of gives npos, and npos + 1 wraps to 0, so the value stays
    // empty.
    value = value.substr(0, value.find_last_not_of(" \t") + 1);
    headers.emplace(std::string(text.substr(0, colon)), std::string(value));
  }
  return headers;
}

std::optional<httplib::Request> sent_request(std::string_view head) {
  // The words of the request line, as the library splits them: runs of
  // spaces part them.
  std::array<std::string_view, 3> words;
  std::size_t count = 0;
  std::string_view line = head.substr(0, head.find("\r\n"));
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    // A fourth word makes the request line invalid; the test stands before the store so that words
    // is not overrun.
    if (count == words.size()) return std::nullopt;
    words[count++] = line.substr(0, end);
    line.remove_prefix(end);
  }
  if (count != words.size() || !words[2].starts_with("HTTP/")) return std::nullopt;
  httplib::Request request;
  request.method = words[0];
  request.target = words[1];
  request.version = words[2];
  // Only the part before "?" is decoded: "/mcp?a=1" gives the path "/mcp", while target keeps it
  // all.
  request.path =
      httplib::detail::decode_url(std::string(words[1].substr(0, words[1].find('?'))), false);
  request.headers = sent_headers(head);
  return request;
}

// Erasing only here keeps offset_ valid during the request; afterwards received_ starts at the
// next request's first byte.
ConnectionStream::~ConnectionStream() { received_.erase(0, offset_); }

bool ConnectionStream::is_readable() const { return offset_ < received_.size(); }

bool ConnectionStream::is_writable() const { return true; }

ssize_t ConnectionStream::read(char* data, std::size_t size) {
  if (offset_ == received_.size()) return -1;
  const std::size_t taken = std::min(size, received_.size() - offset_);
  std::copy_n(received_.data() + offset_, taken, data);
  offset_ += taken;
  return static_cast<ssize_t>(taken);
}

ssize_t ConnectionStream::write(const char* data, std::size_t size) {
  answer_.append(data, size);
  return static_cast<ssize_t>(size);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  std::tie(ip, port) = socket_address(socket_, true);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  std::tie(ip, port) = socket_address(socket_, false);
}

}  // namespace kelvo::mcp::http
