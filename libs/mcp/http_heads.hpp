// Accepted HTTP connections between their requests: each waits here, on one
// thread for all of them, until a whole request head ("\r\n\r\n") has
// arrived, and only then takes a worker to be served. A sender that trickles
// its head therefore holds a socket, never a worker, and the worker count
// caps only the requests being handled.
//
// A waiting connection is closed when it sends nothing for `idle` (a
// kept-alive one between requests too), when its head is not complete
// within `head` of its wait starting, when the head grows past
// max_head_bytes, when the peer ends or fails it, and when more than
// max_waiting connections wait (the one waiting longest goes).
//
// Thread-safety: `add` and `stop` may be called from any thread; `serve`
// runs on the workers.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelvo::mcp::http {

struct HeadLimits {
  std::chrono::milliseconds idle{1000};
  std::chrono::milliseconds head{3000};
  std::size_t max_head_bytes = 64 * 1024;
  std::size_t max_waiting = 512;
  std::size_t workers = 16;
};

// The length of the head at the start of `received`, with its closing blank
// line, or 0 while it is not complete.
[[nodiscard]] std::size_t head_length(std::string_view received);

class HeadWaiter {
 public:
  // Serves the request whose head is complete at the start of `received`;
  // leaves there what it did not read (the start of a next request) and
  // answers whether the connection may wait for another request.
  using Serve = std::function<bool(int socket, std::string& received)>;

  HeadWaiter(HeadLimits limits, Serve serve);
  HeadWaiter(const HeadWaiter&) = delete;
  HeadWaiter& operator=(const HeadWaiter&) = delete;
  ~HeadWaiter();  // stop

  // Takes the socket of a new connection, which it closes in the end.
  void add(int socket);

  // Closes every waiting connection and returns once the requests being
  // served have ended (their connections are then closed too).
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelvo::mcp::http
