// Accepted HTTP connections whenever no worker is serving them: each waits
// here, on one thread for all of them, until its whole request has arrived
// (the head, ending in "\r\n\r\n", and the body the head asks to be
// gathered), and only then takes a worker to be served. A sender that
// trickles its request therefore holds a socket, never a worker, and the
// worker count caps only the requests being handled.
//
// Each wait has one deadline: the whole request must arrive within
// `request` of its wait starting. A connection is closed when it sends
// nothing for `idle` (a kept-alive one between requests too), when its head
// is not complete by the deadline, when the head grows past max_head_bytes,
// when the peer ends or fails it, and when more than max_waiting
// connections wait (the one waiting longest goes). A request whose head has
// arrived but whose body is overdue is served as it stands, with its
// deadline passed, so it is answered without waiting any longer.
//
// A connection a worker ends is closed the way HTTP servers close: the
// answer sent, writing shut, then what the peer still sends is read and
// dropped here (at most max_linger_bytes, for at most `linger`) before the
// socket closes, so a peer still sending a body it was refused receives the
// answer instead of a reset.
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

struct WaitLimits {
  std::chrono::milliseconds idle{1000};     // silence before a request's first byte
  std::chrono::milliseconds request{3000};  // from the wait's start to the whole request
  std::chrono::milliseconds linger{2000};   // for a closing connection's drain
  std::size_t max_head_bytes = 64 * 1024;
  std::size_t max_linger_bytes = 16 * 1024 * 1024;
  std::size_t max_waiting = 512;
  std::size_t workers = 16;
};

// The length of the head at the start of `received`, with its closing blank
// line, or 0 while it is not complete.
[[nodiscard]] std::size_t head_length(std::string_view received);

class RequestWaiter {
 public:
  using Clock = std::chrono::steady_clock;

  // How many body bytes to gather, given a complete head, before the
  // request takes a worker; 0 serves it once its head is complete.
  using BodyToGather = std::function<std::size_t(std::string_view head)>;

  // Serves the request whose head is complete at the start of `received`,
  // reading what is missing at most until `deadline`; leaves in `received`
  // what it did not read (the start of a next request) and answers whether
  // the connection may wait for another request.
  using Serve = std::function<bool(int socket, std::string& received, Clock::time_point deadline)>;

  RequestWaiter(WaitLimits limits, BodyToGather body_to_gather, Serve serve);
  RequestWaiter(const RequestWaiter&) = delete;
  RequestWaiter& operator=(const RequestWaiter&) = delete;
  ~RequestWaiter();  // stop

  // Takes the socket of a new connection, which it closes in the end.
  void add(int socket);

  // Closes every waiting connection and returns once the requests being
  // served have ended (their connections are then closed at once too).
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelvo::mcp::http
