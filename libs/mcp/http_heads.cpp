// One thread polls every waiting connection with the earliest deadline as
// its timeout; a wake descriptor breaks the poll when a connection is added
// or the waiter stops. States of a connection:
//   waiting (owned by the poll thread) -> head complete -> served (owned by
//   one worker) -> waiting again, or closed.
// Invariants: a socket is owned by exactly one of the incoming list, the
// poll thread's list or a worker job, and whoever owns it closes it; once
// `stopping` is set nothing is handed back to waiting.
#include "mcp/http_heads.hpp"

#include <httplib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo::mcp::http {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view head_end = "\r\n\r\n";
constexpr std::size_t read_chunk = 4096;

struct Waiting {
  int socket = -1;
  std::string received = {};
  Clock::time_point since = {};
};

}  // namespace

std::size_t head_length(std::string_view received) {
  const std::size_t end = received.find(head_end);
  return end == std::string_view::npos ? 0 : end + head_end.size();
}

struct HeadWaiter::State {
  HeadLimits limits;
  Serve serve;
  int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  httplib::ThreadPool workers;

  std::mutex mutex;
  std::vector<Waiting> incoming;  // under mutex
  bool stopping = false;          // under mutex
  std::thread poller;

  State(HeadLimits chosen, Serve served)
      : limits(chosen), serve(std::move(served)), workers(chosen.workers) {}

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
    workers.enqueue([this, connection]() mutable {
      if (serve(connection.socket, connection.received)) {
        hand({.socket = connection.socket,
              .received = std::move(connection.received),
              .since = Clock::now()});
      } else {
        ::close(connection.socket);
      }
    });
  }

  [[nodiscard]] Clock::time_point deadline(const Waiting& connection) const {
    return connection.since + (connection.received.empty() ? limits.idle : limits.head);
  }

  // Reads what has arrived; false when the connection is to be closed.
  bool receive(Waiting& connection) const {
    char chunk[read_chunk];
    const ssize_t got = ::recv(connection.socket, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0) return false;
    connection.received.append(chunk, static_cast<std::size_t>(got));
    return true;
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
      // Settles every connection: served, closed, or still waiting.
      std::erase_if(waiting, [&](Waiting& connection) {
        if (head_length(connection.received) != 0) {
          dispatch(std::move(connection));
          return true;
        }
        if (connection.received.size() >= limits.max_head_bytes || now >= deadline(connection)) {
          ::close(connection.socket);
          return true;
        }
        return false;
      });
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

HeadWaiter::HeadWaiter(HeadLimits limits, Serve serve)
    : state_(std::make_unique<State>(limits, std::move(serve))) {
  state_->poller = std::thread([state = state_.get()] { state->run(); });
}

HeadWaiter::~HeadWaiter() { stop(); }

void HeadWaiter::add(int socket) { state_->hand({.socket = socket, .since = Clock::now()}); }

void HeadWaiter::stop() {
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
