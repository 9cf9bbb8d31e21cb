// One thread polls every waiting connection with the earliest deadline as
// its timeout; a wake descriptor breaks the poll when a connection is added
// or the waiter stops. States of a connection:
//   receiving (owned by the poll thread) -> whole request -> served (owned
//   by one worker) -> receiving again, or draining (poll thread) -> closed.
// Invariants: a socket is owned by exactly one of the incoming list, the
// poll thread's list or a worker job, and whoever owns it closes it; once
// `stopping` is set nothing is handed back to the poll thread.
#include "mcp/http_waiter.hpp"

#include <httplib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo::mcp::http {
namespace {

using Clock = RequestWaiter::Clock;

constexpr std::string_view head_end = "\r\n\r\n";
constexpr std::size_t read_chunk = 64 * 1024;

struct Waiting {
  int socket = -1;
  std::string received = {};
  Clock::time_point since = {};
  std::size_t whole = 0;  // head and body to gather, once the head is complete
  bool draining = false;  // written shut; what arrives is dropped
  std::size_t drained = 0;
};

}  // namespace

std::size_t head_length(std::string_view received) {
  const std::size_t end = received.find(head_end);
  return end == std::string_view::npos ? 0 : end + head_end.size();
}

struct RequestWaiter::State {
  WaitLimits limits;
  BodyToGather body_to_gather;
  Serve serve;
  int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  httplib::ThreadPool workers;

  std::mutex mutex;
  std::vector<Waiting> incoming;  // under mutex
  bool stopping = false;          // under mutex
  std::thread poller;

  State(WaitLimits chosen, BodyToGather gather, Serve served)
      : limits(chosen),
        body_to_gather(std::move(gather)),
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

  void dispatch(Waiting connection, Clock::time_point deadline) {
    workers.enqueue([this, connection = std::move(connection), deadline]() mutable {
      const bool keep = serve(connection.socket, connection.received, deadline);
      if (!keep) ::shutdown(connection.socket, SHUT_WR);
      hand({.socket = connection.socket,
            .received = keep ? std::move(connection.received) : std::string(),
            .since = Clock::now(),
            .draining = !keep});
    });
  }

  [[nodiscard]] Clock::time_point deadline(const Waiting& connection) const {
    if (connection.draining) return connection.since + limits.linger;
    return connection.since + (connection.received.empty() ? limits.idle : limits.request);
  }

  // Reads what has arrived; false when the connection is to be closed.
  bool receive(Waiting& connection) const {
    std::array<char, read_chunk> chunk;
    const ssize_t got = ::recv(connection.socket, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0) return false;
    const auto size = static_cast<std::size_t>(got);
    if (connection.draining) {
      connection.drained += size;
      return connection.drained <= limits.max_linger_bytes;
    }
    connection.received.append(chunk.data(), size);
    return true;
  }

  // Serves, closes or keeps one connection; true when it left the list.
  bool settle(Waiting& connection, Clock::time_point now) {
    const bool overdue = now >= deadline(connection);
    if (connection.draining) {
      if (overdue) ::close(connection.socket);
      return overdue;
    }
    if (connection.whole == 0) {
      const std::size_t head = head_length(connection.received);
      if (head != 0)
        connection.whole =
            head + body_to_gather(std::string_view(connection.received).substr(0, head));
    }
    if (connection.whole != 0 && (connection.received.size() >= connection.whole || overdue)) {
      const Clock::time_point until = deadline(connection);
      dispatch(std::move(connection), until);
      return true;
    }
    if (connection.whole == 0 && (connection.received.size() >= limits.max_head_bytes || overdue)) {
      ::close(connection.socket);
      return true;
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
        polled.push_back(pollfd{.fd = connection.socket, .events = POLLIN, .revents = 0});
        next = std::min(next, deadline(connection));
      }
      const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
      // A failed poll leaves every revents at 0: the deadlines still hold.
      static_cast<void>(::poll(polled.data(), polled.size(),
                               static_cast<int>(std::max<std::int64_t>(timeout, 0))));
      std::uint64_t woken = 0;
      static_cast<void>(::read(wake, &woken, sizeof(woken)));
      for (std::size_t i = waiting.size(); i-- > 0;) {
        if (polled[i + 1].revents == 0 || receive(waiting[i])) continue;
        ::close(waiting[i].socket);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    for (const Waiting& connection : waiting) ::close(connection.socket);
  }
};

RequestWaiter::RequestWaiter(WaitLimits limits, BodyToGather body_to_gather, Serve serve)
    : state_(std::make_unique<State>(limits, std::move(body_to_gather), std::move(serve))) {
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
