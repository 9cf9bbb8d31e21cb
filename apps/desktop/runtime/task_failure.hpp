// Tasks that fail by throwing: the runtime's text for them, and running a
// blocking job so that its fault becomes that text instead of a crash.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <expected>
#include <string>

namespace kelvo::desktop {

// A fresh task number for a blocking job, unique among them in the process.
[[nodiscard]] std::uint64_t next_blocking_task_id();

// "task 7 panicked with message \"what\"", or "task 7 panicked" for a fault
// that is no std::exception (null).
[[nodiscard]] std::string task_panicked(std::uint64_t task, const std::exception* fault);

// Runs `work` here as a blocking job of its own: its answer (an expected
// with a text error), or task_panicked's text when it throws.
template <class Work>
[[nodiscard]] auto run_blocking(Work&& work) -> decltype(work()) {
  const std::uint64_t task = next_blocking_task_id();
  try {
    return work();
  } catch (const std::exception& fault) {
    return std::unexpected(task_panicked(task, &fault));
  } catch (...) {
    return std::unexpected(task_panicked(task, nullptr));
  }
}

}  // namespace kelvo::desktop
