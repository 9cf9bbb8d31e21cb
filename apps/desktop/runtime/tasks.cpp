#include "desktop/runtime/tasks.hpp"

#include <utility>

namespace kelvo::desktop {

TaskRunner::~TaskRunner() {
  std::vector<std::jthread> threads;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  ready_.notify_all();
  // Each jthread joins as the vector goes, once the queue is empty.
}

void TaskRunner::spawn(std::move_only_function<void()> task) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  // More tasks waiting than threads to take them: one more thread, so that
  // no task queues behind a running one.
  if (queue_.size() > idle_) {
    threads_.emplace_back([this] { work(); });
  } else {
    ready_.notify_one();
  }
}

void TaskRunner::work() {
  while (true) {
    std::move_only_function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      ready_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      --idle_;
      if (queue_.empty()) return;  // stopping, nothing left
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace kelvo::desktop
