// One thread polls every waiting connection with the earliest deadline as
// its timeout; a wake descriptor breaks the poll when a connection is added
// or the waiter stops. States of a connection:
//   receiving (owned by the poll thread) -> whole request -> served (owned
//   by one worker) -> sending (poll thread) -> receiving again, or
//   draining (poll thread) -> closed.
// Invariants: a socket is owned by exactly one of the incoming list, the
// poll thread's list or a worker job, and whoever owns it closes it; once
// `stopping` is set nothing is handed back to the poll thread.
#include "mcp/http_waiter.hpp"

#include "mcp/http_chunked.hpp"

#include <httplib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo::mcp::http {
namespace {

using Clock = RequestWaiter::Clock;

constexpr std::string_view head_end = "\r\n\r\n";
constexpr std::string_view go_on = "HTTP/1.1 100 Continue\r\n\r\n";
// The refusals decided on the framing alone, before any worker sees the
// request.
constexpr std::string_view head_too_large =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: "
    "0\r\n\r\n";
constexpr std::string_view malformed =
    "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view body_too_large =
    "HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr std::size_t read_chunk = 64 * 1024;

enum class Phase : std::uint8_t { Receiving, Sending, Draining };

struct Waiting {
  int socket = -1;
  Phase phase = Phase::Receiving;
  Clock::time_point since = {};  // when the phase started
  std::string received = {};
  std::size_t head = 0;  // the head's length, once complete
  Gather gather = {};
  ChunkedBody chunked = {};
  std::string answer = {};
  std::size_t sent = 0;  // of the answer
  bool keep = false;     // waits for another request once the answer is sent
  std::size_t drained = 0;
};

// Sends what the socket takes now of `bytes` past `sent`; false when the
// connection failed.
bool send_some(int socket, std::string_view bytes, std::size_t& sent) {
  while (sent < bytes.size()) {
    const ssize_t wrote =
        ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (wrote > 0) {
      sent += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      return wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
  return true;
}

bool send_some(Waiting& connection) {
  return send_some(connection.socket, connection.answer, connection.sent);
}

}  // namespace

std::size_t head_length(std::string_view received) {
  const std::size_t end = received.find(head_end);
  return end == std::string_view::npos ? 0 : end + head_end.size();
}

bool fields_well_formed(std::string_view head) {
  std::size_t start = head.find("\r\n") + 2;
  for (std::size_t end = head.find("\r\n", start); end != start;
       start = end + 2, end = head.find("\r\n", start)) {
    if (!field_line(head.substr(start, end - start))) return false;
  }
  return true;
}

struct RequestWaiter::State {
  WaitLimits limits;
  GatherFor gather_for;
  Serve serve;
  int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  httplib::ThreadPool workers;

  std::mutex mutex;
  std::vector<Waiting> incoming;  // under mutex
  bool stopping = false;          // under mutex
  std::thread poller;

  State(WaitLimits chosen, GatherFor gather, Serve served)
      : limits(chosen),
        gather_for(std::move(gather)),
        serve(std::move(served)),
        workers(chosen.workers) {}

  void hand(Waiting connection) {
    {
      const std::lock_guard lock(mutex);
      if (!stopping) {
        incoming.push_back(std::move(connection));
        connection.socket = -1;
      }
    }
    if (connection.socket >= 0) {
      ::close(connection.socket);
      return;
    }
    const std::uint64_t one = 1;
    static_cast<void>(::write(wake, &one, sizeof(one)));
  }

  void dispatch(Waiting connection) {
    workers.enqueue([this, connection = std::move(connection)]() mutable {
      std::optional<std::size_t> decoded;
      if (connection.gather.body == Gather::Body::Chunked) {
        const std::string& data = connection.chunked.data();
        connection.received.replace(connection.head, connection.chunked.length(), data);
        decoded = data.size();
      }
      connection.keep = serve(connection.socket, connection.received, decoded, connection.answer);
      connection.phase = Phase::Sending;
      connection.since = Clock::now();
      // What the socket takes at once goes from here, also when stopping.
      if (!send_some(connection)) {
        ::close(connection.socket);
        return;
      }
      hand(std::move(connection));
    });
  }

  [[nodiscard]] Clock::time_point deadline(const Waiting& connection) const {
    switch (connection.phase) {
      case Phase::Sending:
        return connection.since + limits.answer;
      case Phase::Draining:
        return connection.since + limits.linger;
      case Phase::Receiving:
        break;
    }
    return connection.since + (connection.received.empty() ? limits.idle : limits.request);
  }

  // Where the body the head asks for stands, once the head has arrived.
  [[nodiscard]] static ChunkedBody::State body_state(Waiting& connection) {
    const std::string_view body = std::string_view(connection.received).substr(connection.head);
    switch (connection.gather.body) {
      case Gather::Body::Length:
        return body.size() >= connection.gather.length ? ChunkedBody::State::Whole
                                                       : ChunkedBody::State::Partial;
      case Gather::Body::Chunked:
        return connection.chunked.read(body, connection.gather.length);
      case Gather::Body::None:
        break;
    }
    return ChunkedBody::State::Whole;
  }

  // Answers `refusal` from here; the connection is then closed.
  static void refuse(Waiting& connection, std::string_view refusal, Clock::time_point now) {
    connection.answer = refusal;
    connection.sent = 0;
    connection.keep = false;
    connection.phase = Phase::Sending;
    connection.since = now;
  }

  // The head's length once it has arrived whole within the cap, else 0;
  // false when it is past the cap.
  [[nodiscard]] bool find_head(Waiting& connection) const {
    const std::size_t head = head_length(connection.received);
    if (head > limits.max_head_bytes ||
        (head == 0 && connection.received.size() >= limits.max_head_bytes)) {
      return false;
    }
    connection.head = head;
    return true;
  }

  // Reads what has arrived; false when the connection is to be closed.
  bool receive(Waiting& connection) const {
    std::array<char, read_chunk> chunk;
    const ssize_t got = ::recv(connection.socket, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0) return false;
    const auto size = static_cast<std::size_t>(got);
    if (connection.phase == Phase::Draining) {
      connection.drained += size;
      return connection.drained <= limits.max_linger_bytes;
    }
    connection.received.append(chunk.data(), size);
    return true;
  }

  // An answer sent whole: the connection waits for the next request, or
  // is written shut and drained.
  static void answered(Waiting& connection, Clock::time_point now) {
    if (connection.keep) {
      connection = {
          .socket = connection.socket, .since = now, .received = std::move(connection.received)};
      return;
    }
    ::shutdown(connection.socket, SHUT_WR);
    connection = {.socket = connection.socket, .phase = Phase::Draining, .since = now};
  }

  // Sends what the socket takes of the answer; true when the connection
  // failed or the answer is overdue, and it was closed.
  bool send_answer(Waiting& connection, Clock::time_point now) const {
    const bool failed = !send_some(connection);
    if (!failed && connection.sent == connection.answer.size()) {
      answered(connection, now);
      return false;
    }
    if (!failed && now < deadline(connection)) return false;
    ::close(connection.socket);
    return true;
  }

  // Sends, serves, closes or keeps one connection; true when it left the
  // list.
  bool settle(Waiting& connection, Clock::time_point now) {
    if (connection.phase == Phase::Sending && send_answer(connection, now)) return true;
    if (connection.phase == Phase::Sending) return false;
    const bool overdue = now >= deadline(connection);
    if (connection.phase == Phase::Draining) {
      if (overdue) ::close(connection.socket);
      return overdue;
    }
    if (connection.head == 0) {
      if (!find_head(connection)) {
        refuse(connection, head_too_large, now);
        return false;
      }
      if (connection.head == 0) {
        if (overdue) ::close(connection.socket);
        return overdue;
      }
      if (!fields_well_formed(std::string_view(connection.received).substr(0, connection.head))) {
        refuse(connection, malformed, now);
        return false;
      }
      connection.gather =
          gather_for(std::string_view(connection.received).substr(0, connection.head));
      std::size_t sent = 0;
      if (connection.gather.invite &&
          (!send_some(connection.socket, go_on, sent) || sent != go_on.size())) {
        ::close(connection.socket);
        return true;
      }
    }
    switch (body_state(connection)) {
      case ChunkedBody::State::Whole:
        dispatch(std::move(connection));
        return true;
      case ChunkedBody::State::Malformed:
        refuse(connection, malformed, now);
        break;
      case ChunkedBody::State::TooLarge:
        refuse(connection, body_too_large, now);
        break;
      case ChunkedBody::State::Partial:
        if (overdue) refuse(connection, body_too_large, now);
        break;
    }
    return false;
  }

  void run() {
    std::vector<Waiting> waiting;  // oldest first
    std::vector<pollfd> polled;
    for (;;) {
      {
        const std::lock_guard lock(mutex);
        if (stopping) break;
        for (Waiting& connection : incoming) waiting.push_back(std::move(connection));
        incoming.clear();
      }
      while (waiting.size() > limits.max_waiting) {
        ::close(waiting.front().socket);
        waiting.erase(waiting.begin());
      }
      const Clock::time_point now = Clock::now();
      std::erase_if(waiting, [&](Waiting& connection) { return settle(connection, now); });
      polled.assign(1, pollfd{.fd = wake, .events = POLLIN, .revents = 0});
      // The wake descriptor is not relied on alone: the poll never sleeps
      // past one idle time.
      Clock::time_point next = now + limits.idle;
      for (const Waiting& connection : waiting) {
        const short events = connection.phase == Phase::Sending ? POLLOUT : POLLIN;
        polled.push_back(pollfd{.fd = connection.socket, .events = events, .revents = 0});
        next = std::min(next, deadline(connection));
      }
      const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
      // A failed poll leaves every revents at 0: the deadlines still hold.
      static_cast<void>(::poll(polled.data(), polled.size(),
                               static_cast<int>(std::max<std::int64_t>(timeout, 0))));
      std::uint64_t woken = 0;
      static_cast<void>(::read(wake, &woken, sizeof(woken)));
      // A sending connection is settled, and sends, on the next round.
      for (std::size_t i = waiting.size(); i-- > 0;) {
        if (polled[i + 1].revents == 0 || waiting[i].phase == Phase::Sending || receive(waiting[i]))
          continue;
        ::close(waiting[i].socket);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    for (const Waiting& connection : waiting) ::close(connection.socket);
  }
};

RequestWaiter::RequestWaiter(WaitLimits limits, GatherFor gather_for, Serve serve)
    : state_(std::make_unique<State>(limits, std::move(gather_for), std::move(serve))) {
  state_->poller = std::thread([state = state_.get()] { state->run(); });
}

RequestWaiter::~RequestWaiter() { stop(); }

void RequestWaiter::add(int socket) { state_->hand({.socket = socket, .since = Clock::now()}); }

void RequestWaiter::stop() {
  State& state = *state_;
  std::vector<Waiting> incoming;
  {
    const std::lock_guard lock(state.mutex);
    if (state.stopping) return;
    state.stopping = true;
    incoming = std::move(state.incoming);
  }
  for (const Waiting& connection : incoming) ::close(connection.socket);
  const std::uint64_t one = 1;
  static_cast<void>(::write(state.wake, &one, sizeof(one)));
  state.poller.join();
  state.workers.shutdown();
  ::close(state.wake);
}

}  // namespace kelvo::mcp::http
