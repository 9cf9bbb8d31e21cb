// Workers draw indices in increasing order from `next`, so when a job fails
// every index below it has already started; lowering `stop` to just past it
// keeps later jobs from starting without starving the consumer, which waits
// only for indices up to the first failure it meets.
#include "desktop/runtime/ordered_jobs.hpp"

#include "desktop/runtime/task_failure.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kelvo::desktop {
namespace {

struct Board {
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<std::optional<JobResult>> results;  // guarded by mutex; taken once read
  std::size_t next = 0;                           // guarded: the index the next worker starts
  std::size_t stop = 0;                           // guarded: no index at or past it starts
};

void work(Board& board, const std::function<JobResult(std::size_t)>& job) {
  while (true) {
    std::size_t index = 0;
    {
      const std::lock_guard lock(board.mutex);
      if (board.next >= board.stop) return;
      index = board.next++;
    }
    JobResult result = run_blocking([&] { return job(index); });
    {
      const std::lock_guard lock(board.mutex);
      if (!result) board.stop = std::min(board.stop, index + 1);
      board.results[index] = std::move(result);
    }
    board.ready.notify_all();
  }
}

// Stops further starts when the run ends, however it ends; declared after
// the workers, so it runs before they are joined.
class Halt {
 public:
  explicit Halt(Board& board) : board_(board) {}
  Halt(const Halt&) = delete;
  Halt& operator=(const Halt&) = delete;
  ~Halt() {
    const std::lock_guard lock(board_.mutex);
    board_.stop = std::min(board_.stop, board_.next);
  }

 private:
  Board& board_;
};

}  // namespace

std::expected<void, std::string> run_in_order(
    std::size_t count, std::size_t width, const std::function<JobResult(std::size_t)>& job,
    const std::function<std::expected<void, std::string>(std::size_t, JobBytes)>& take) {
  Board board;
  board.results.resize(count);
  board.stop = count;
  std::vector<std::jthread> workers;
  const Halt halt(board);
  const std::size_t threads = std::min(std::max<std::size_t>(width, 1), count);
  for (std::size_t i = 0; i < threads; ++i) workers.emplace_back([&] { work(board, job); });
  for (std::size_t index = 0; index < count; ++index) {
    JobResult result;
    {
      std::unique_lock lock(board.mutex);
      board.ready.wait(lock, [&] { return board.results[index].has_value(); });
      result = std::move(*board.results[index]);
      board.results[index].reset();
    }
    if (!result) return std::unexpected(std::move(result.error()));
    if (auto taken = take(index, std::move(*result)); !taken) return taken;
  }
  return {};
}

}  // namespace kelvo::desktop
