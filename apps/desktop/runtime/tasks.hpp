// Where asynchronous interface commands run: every task starts at once on a
// thread of its own, so a task that waits (for a file panel, the session
// lock, a file copy) never holds up another. Finished threads wait for the
// next task instead of ending: a fresh thread per call costs more than many
// commands themselves. Destroying the runner waits for every task, queued or
// running. Safe from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::desktop {

class TaskRunner {
 public:
  TaskRunner() = default;
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;
  ~TaskRunner();

  // Starts `task` on an idle thread, or on a new one when none is idle, and
  // returns at once.
  void spawn(std::move_only_function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::move_only_function<void()>> queue_;  // guarded by mutex_
  std::size_t idle_ = 0;                               // threads waiting; guarded by mutex_
  bool stopping_ = false;                              // guarded by mutex_
  std::vector<std::jthread> threads_;                  // guarded by mutex_
};

}  // namespace kelvo::desktop
