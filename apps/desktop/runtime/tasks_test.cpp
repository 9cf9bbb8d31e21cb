#include "desktop/runtime/tasks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace kelvo::desktop {
namespace {

// Bounds a wait that would otherwise hang the test on a fault.
constexpr std::chrono::seconds patience{20};

TEST(TaskRunner, AWaitingTaskHoldsUpNoOther) {
  TaskRunner runner;
  for (int round = 0; round < 3; ++round) {  // later rounds reuse idle threads
    std::promise<void> release;
    std::promise<void> other_ran;
    auto ran = other_ran.get_future();
    runner.spawn([gate = release.get_future()]() mutable { gate.wait(); });
    runner.spawn([done = std::move(other_ran)]() mutable { done.set_value(); });
    EXPECT_EQ(ran.wait_for(patience), std::future_status::ready) << "round " << round;
    release.set_value();
  }
}

TEST(TaskRunner, DestroyingItWaitsForEveryTask) {
  std::atomic<int> finished = 0;
  {
    TaskRunner runner;
    for (int i = 0; i < 20; ++i) runner.spawn([&finished] { finished.fetch_add(1); });
  }
  EXPECT_EQ(finished.load(), 20);
}

}  // namespace
}  // namespace kelvo::desktop
