// NETWORK: the one process-wide lock of every Live operation that sends
// project data or changes the enrollment (pull, flush, the background
// exchange, attach, download, archive), so that only one of them talks to
// the service at a time. Waiters are served in the order they asked; a
// waiter whose cancel token stops leaves the queue and its turn passes on.
// Taken before the session lock, never while holding it, by those operations
// on their task threads and the background loop's; not re-entrant.
#pragma once

#include "desktop/live/transport/error.hpp"

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <mutex>
#include <set>
#include <stop_token>
#include <utility>

namespace kelvo::desktop::live {

class NetworkMutex {
 public:
  // True once it is the caller's turn; false when `cancel` stopped the wait
  // first (nothing is held then).
  [[nodiscard]] bool lock(std::stop_token cancel) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    if (turn_.wait(lock, cancel, [&] { return serving_ == ticket; })) return true;
    abandoned_.insert(ticket);
    return false;
  }

  void unlock() {
    {
      const std::lock_guard lock(mutex_);
      ++serving_;
      while (abandoned_.erase(serving_) != 0) ++serving_;
    }
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any turn_;
  std::uint64_t next_ticket_ = 0;           // the ticket the next caller draws
  std::uint64_t serving_ = 0;               // the ticket that holds the lock
  std::set<std::uint64_t> abandoned_ = {};  // tickets whose waiters gave up
};

inline NetworkMutex NETWORK;  // NOLINT: the one process-wide instance

// Holds NETWORK until it goes.
class NetworkTurn {
 public:
  // The turn, or Cancelled when `cancel` stopped the wait.
  [[nodiscard]] static std::expected<NetworkTurn, TransportError> wait(std::stop_token cancel) {
    if (!NETWORK.lock(std::move(cancel))) return std::unexpected(TransportError::Cancelled);
    return NetworkTurn();
  }
  NetworkTurn(NetworkTurn&& other) noexcept : held_(std::exchange(other.held_, false)) {}
  NetworkTurn& operator=(NetworkTurn&&) = delete;
  ~NetworkTurn() {
    if (held_) NETWORK.unlock();
  }

 private:
  NetworkTurn() = default;
  bool held_ = true;
};

}  // namespace kelvo::desktop::live
