#include "desktop/runtime/tasks.hpp"

#include <utility>

namespace kelvo::desktop {

TaskRunner::~TaskRunner() {
  std::list<Running> running;
  {
    const std::lock_guard lock(mutex_);
    running.swap(running_);
  }
  // Each jthread joins as the list goes.
}

void TaskRunner::spawn(std::move_only_function<void()> task) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread([task = std::move(task), done]() mutable {
    task();
    done->store(true, std::memory_order_release);
  });
  const std::lock_guard lock(mutex_);
  // Finished threads are joined here, so the list stays as long as the
  // number of tasks still running.
  running_.remove_if([](const Running& r) { return r.done->load(std::memory_order_acquire); });
  running_.push_back(Running{std::move(done), std::move(thread)});
}

}  // namespace kelvo::desktop
