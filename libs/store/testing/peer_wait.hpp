// Test support: waits on a peer (a child process, a server under test),
// each bounded by a deadline, so a peer that hangs fails the test instead of
// holding it until the suite's time limit: reads from a pipe or socket whose
// other end the peer holds. Plain functions on a descriptor the caller owns;
// safe from any thread.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace kelvo::store::testing {

using PeerClock = std::chrono::steady_clock;

// How long a test waits for a peer that answers at once when all is well:
// far beyond a loaded machine's delays, well within a test's time limit.
inline constexpr std::chrono::seconds peer_patience{60};

// The deadline `peer_patience` from now.
[[nodiscard]] inline PeerClock::time_point patience_deadline() {
  return PeerClock::now() + peer_patience;
}

// Reads at most `into.size()` bytes once `fd` is readable: the count read,
// 0 at the end of the stream, -1 on an error or when `deadline` passed with
// nothing to read.
[[nodiscard]] inline ssize_t read_by(int fd, std::span<char> into, PeerClock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PeerClock::now());
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    const int polled =
        ::poll(&ready, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX)));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return -1;
    const ssize_t got = ::read(fd, into.data(), into.size());
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

// Fills all of `into`: false at the end of the stream, an error or the
// deadline first.
[[nodiscard]] inline bool read_exact_by(int fd, std::span<char> into,
                                        PeerClock::time_point deadline) {
  while (!into.empty()) {
    const ssize_t got = read_by(fd, into, deadline);
    if (got <= 0) return false;
    into = into.subspan(static_cast<std::size_t>(got));
  }
  return true;
}

// Everything up to the end of the stream; nothing on an error or when the
// deadline comes first.
[[nodiscard]] inline std::optional<std::string> read_to_end_by(int fd,
                                                               PeerClock::time_point deadline) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read_by(fd, chunk, deadline);
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace kelvo::store::testing
