/*
 * Tests run_in_order with jobs that record their progress in captured variables. The cases cover
 * order and width, which of two failures wins, a throwing job, and a refusal by take. What jobs
 * share is atomic or passed through a future, while `taken` needs no lock because take runs on the
 * calling thread.
 */
#include "desktop/runtime/ordered_jobs.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::desktop {
namespace {

// Bounds a wait that would otherwise hang the test on a fault.
constexpr std::chrono::seconds patience{20};

// Makes each result recognisable by its index; the runs here stay below 256, so no two jobs share
// a byte.
JobBytes one_byte(std::size_t index) { return JobBytes{static_cast<std::uint8_t>(index)}; }

TEST(RunInOrder, TakesEveryResultInIndexOrderWithAtMostWidthJobsAtOnce) {
  constexpr std::size_t count = 40;
  constexpr std::size_t width = 3;
  std::atomic<int> running = 0;
  std::atomic<int> most = 0;
  std::vector<std::size_t> taken;
  const auto outcome = run_in_order(
      count, width,
      [&](std::size_t index) -> JobResult {
        // fetch_add returns the count before this job, hence the + 1.
        const int now = running.fetch_add(1) + 1;
        int seen = most.load();
        // Raises `most` to `now` unless it is already as high. A failed exchange reloads `seen`:
        // with now 2 and another job having just stored 3, `seen` becomes 3 and the loop ends.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::yield();
        running.fetch_sub(1);
        return one_byte(index);
      },
      [&](std::size_t index, JobBytes bytes) -> std::expected<void, std::string> {
        EXPECT_EQ(bytes, one_byte(index));
        taken.push_back(index);
        return {};
      });
  ASSERT_TRUE(outcome) << outcome.error();
  std::vector<std::size_t> all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = i;
  EXPECT_EQ(taken, all);
  // Only the upper bound is checked, since the scheduler need not let jobs overlap.
  EXPECT_LE(most.load(), static_cast<int>(width));
  // With count 0 no thread is started, so the null functions are never called.
  EXPECT_TRUE(run_in_order(0, width, nullptr, nullptr));  // nothing to do runs nothing
}

// Job 5 fails first in time, job 2 only after it: job 2's error is the
// outcome, as if the jobs had run one after another.
TEST(RunInOrder, TheFirstFailureInIndexOrderWinsAndLaterJobsDoNotStart) {
  std::promise<void> five_failed;
  const std::shared_future<void> after_five = five_failed.get_future().share();
  std::vector<std::size_t> taken;
  const auto outcome = run_in_order(
      30, 4,
      [&](std::size_t index) -> JobResult {
        if (index == 5) {
          five_failed.set_value();
          return std::unexpected("job 5 failed");
        }
        if (index == 2) {
          // Job 2 holds one worker here while the other three go on to job 5. With a width of 1
          // job 5 could not start and this wait would time out.
          EXPECT_EQ(after_five.wait_for(patience), std::future_status::ready);
          return std::unexpected("job 2 failed");
        }
        return one_byte(index);
      },
      [&](std::size_t index, JobBytes) -> std::expected<void, std::string> {
        taken.push_back(index);
        return {};
      });
  EXPECT_EQ(outcome, std::unexpected(std::string("job 2 failed")));
  // Jobs 3 and 4 may have run, but their results are never handed over.
  EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1}));
}

TEST(RunInOrder, AThrowingJobIsAPanickedTaskAndTakesRefusalEndsTheRun) {
  const auto thrown = run_in_order(
      4, 2,
      [](std::size_t index) -> JobResult {
        if (index == 1) throw std::runtime_error("disk on fire");
        return one_byte(index);
      },
      [](std::size_t, JobBytes) -> std::expected<void, std::string> { return {}; });
  ASSERT_FALSE(thrown);
  // The task number is not fixed, so only its form is matched.
  EXPECT_THAT(thrown.error(),
              ::testing::MatchesRegex(R"re(task [0-9]+ panicked with message "disk on fire")re"));

  std::atomic<int> started = 0;
  std::atomic<int> ended = 0;
  const auto refused = run_in_order(
      50, 4,
      [&](std::size_t index) -> JobResult {
        started.fetch_add(1);
        ended.fetch_add(1);
        return one_byte(index);
      },
      [](std::size_t index, JobBytes) -> std::expected<void, std::string> {
        if (index == 3) return std::unexpected("member 3 refused");
        return {};
      });
  EXPECT_EQ(refused, std::unexpected(std::string("member 3 refused")));
  // How many jobs got ahead of the refusal varies from run to run, so the counters are compared
  // with each other and not with a number.
  EXPECT_EQ(started.load(), ended.load());  // nothing still running after the return
}

}  // namespace
}  // namespace kelvo::desktop
