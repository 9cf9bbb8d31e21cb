// Where asynchronous interface commands run: one thread per task, so a task
// that waits (for a file panel, the session lock, a file copy) never holds up
// another. Tasks are joined, never detached: destroying the runner waits for
// every task still running. Safe from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace kelvo::desktop {

class TaskRunner {
 public:
  TaskRunner() = default;
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;
  ~TaskRunner();

  // Starts `task` on a thread of its own and returns at once.
  void spawn(std::move_only_function<void()> task);

 private:
  struct Running {
    std::shared_ptr<std::atomic<bool>> done;
    std::jthread thread;
  };

  std::mutex mutex_;
  std::list<Running> running_;
};

}  // namespace kelvo::desktop
