/*
 * Numbers blocking jobs from one process-wide counter and words the text that run_blocking returns
 * when a job throws.
 */
#include "desktop/runtime/task_failure.hpp"

#include <fmt/format.h>

#include <atomic>
#include <string_view>

namespace kelvo::desktop {

std::uint64_t next_blocking_task_id() {
  static std::atomic<std::uint64_t> next{1};
  // Relaxed order is enough: fetch_add alone makes the numbers unique, and no other data hangs on
  // them.
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::string task_panicked(std::uint64_t task, const std::exception* fault) {
  if (fault == nullptr) return fmt::format("task {} panicked", task);
  // The ? format quotes and escapes the message, so a line break in it stays on one line.
  return fmt::format("task {} panicked with message {:?}", task, std::string_view(fault->what()));
}

}  // namespace kelvo::desktop
