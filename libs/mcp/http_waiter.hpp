// Accepted HTTP connections whenever no worker is serving them: each waits
// here, on one thread for all of them, until its whole request has arrived
// (the head, ending in "\r\n\r\n", and the body the head asks to be
// gathered, of declared length or chunked), then takes a worker, which
// handles the request from those bytes alone and leaves its answer here to
// be sent. A sender that trickles its request and a reader that never reads
// its answer therefore hold a socket, never a worker, and the worker count
// caps only the requests being handled.
//
// Each request has one deadline: it must arrive whole within `request` of
// its wait starting. A connection is closed when it sends nothing for
// `idle` (a kept-alive one between requests too), when its head is not
// complete by the deadline, when the peer ends or fails it, and when more
// than max_waiting connections wait (the one waiting longest goes). Some
// requests are refused here, on their framing alone, then closed as below:
// a head that has not ended within max_head_bytes (431), a head with a line
// that is no field line, such as white space before a field's colon or a
// field folded onto a next line (400: HTTP/1.1 refuses both, and a reader
// that took them otherwise would frame the body otherwise), a chunked body
// whose framing is malformed (400) or whose chunks declare more than the
// gather allows (413), and a body still short at the deadline (413). A
// client that waits for leave to send its body ("Expect: 100-continue") is
// told to go on ("100 Continue") once its head has arrived, if its head
// asks for the body to be gathered.
//
// An answer must be sent within `answer` of its start, or the connection is
// closed. A connection a worker or a refusal here ends is closed the way HTTP servers close:
// the answer sent, writing shut, then what the peer still sends is read and
// dropped here (at most max_linger_bytes, for at most `linger`) before the
// socket closes, so a peer still sending a body it was refused receives the
// answer instead of a reset.
//
// Thread-safety: `add` and `stop` may be called from any thread; `serve`
// runs on the workers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::mcp::http {

struct WaitLimits {
  std::chrono::milliseconds idle{1000};     // silence before a request's first byte
  std::chrono::milliseconds request{3000};  // from the wait's start to the whole request
  std::chrono::milliseconds answer{3000};   // from an answer's start to its last byte sent
  std::chrono::milliseconds linger{2000};   // for a closing connection's drain
  std::size_t max_head_bytes = 64 * 1024;
  std::size_t max_linger_bytes = 16 * 1024 * 1024;
  std::size_t max_waiting = 512;
  std::size_t workers = 16;
};

// What to gather, given a complete head, before the request takes a worker.
struct Gather {
  enum class Body : std::uint8_t {
    None,     // serve once the head is complete
    Length,   // `length` bytes
    Chunked,  // chunks up to their last, declaring at most `length` bytes of data
  };
  Body body = Body::None;
  std::size_t length = 0;
  bool invite = false;  // answer "100 Continue" first: the client waits for it
};

// The length of the head at the start of `received`, with its closing blank
// line, or 0 while it is not complete.
[[nodiscard]] std::size_t head_length(std::string_view received);

// Whether every line of the complete `head` between its request line and
// its closing blank line is a field line (http_chunked.hpp).
[[nodiscard]] bool fields_well_formed(std::string_view head);

class RequestWaiter {
 public:
  using Clock = std::chrono::steady_clock;

  using GatherFor = std::function<Gather(std::string_view head)>;

  // Serves the request whose head is complete at the start of `received`
  // from those bytes alone, its answer added to `answer`; leaves in
  // `received` what it did not read (the start of a next request) and
  // answers whether the connection may wait for another request once the
  // answer is sent. A chunked body arrives decoded: its data stands in
  // place of its framing, `decoded` bytes long (none for other bodies).
  using Serve = std::function<bool(int socket, std::string& received,
                                   std::optional<std::size_t> decoded, std::string& answer)>;

  RequestWaiter(WaitLimits limits, GatherFor gather_for, Serve serve);
  RequestWaiter(const RequestWaiter&) = delete;
  RequestWaiter& operator=(const RequestWaiter&) = delete;
  ~RequestWaiter();  // stop

  // Takes the socket of a new connection, which it closes in the end.
  void add(int socket);

  // Closes every waiting connection (answers still being sent are cut) and
  // returns once the requests being served have ended; their connections
  // are then closed once what of their answer the socket takes at once is
  // sent.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelvo::mcp::http
