// FILE_LOCK itself, for the saved-sessions operations and their tests, taken
// on whichever thread runs them.
#pragma once

#include "desktop/ipc/render_asset.hpp"

#include <expected>
#include <mutex>
#include <string>
#include <type_traits>

namespace kelvo::desktop::live::saved {

struct FileLock {
  std::mutex mutex;
  bool poisoned = false;  // guarded by mutex
};

// The one lock of the process, made on first use.
[[nodiscard]] FileLock& file_lock();

// Runs `body` (answering std::expected<T, std::string>) holding FILE_LOCK;
// poisoned_lock without running it once a holder has thrown. A throw from
// `body` poisons the lock and goes on to the caller.
template <class Body>
[[nodiscard]] std::invoke_result_t<Body> with_file_lock(Body&& body) {
  FileLock& lock = file_lock();
  const std::lock_guard guard(lock.mutex);
  if (lock.poisoned) return std::unexpected(std::string(poisoned_lock));
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    lock.poisoned = true;
    throw;
  }
}

}  // namespace kelvo::desktop::live::saved
