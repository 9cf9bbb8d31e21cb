// A mutex that serves its waiters in the order they asked: the session lock,
// for which two edits sent one after the other must apply in that order.
// Safe from any thread; not re-entrant.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kelvo::desktop {

class FairMutex {
 public:
  void lock() {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    turn_.wait(lock, [&] { return serving_ == ticket; });
  }

  void unlock() {
    {
      const std::lock_guard lock(mutex_);
      ++serving_;
    }
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ticket_ = 0;  // the ticket the next caller draws
  std::uint64_t serving_ = 0;      // the ticket that holds the lock
};

}  // namespace kelvo::desktop
