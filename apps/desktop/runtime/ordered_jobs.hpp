// Jobs that run side by side but count one after another: `run_in_order`
// produces the results of jobs 0 to count - 1 on at most `width` threads of
// its own and hands each to `take` in index order, as soon as it and every
// result before it are ready.
//
// The outcome is that of running the jobs one after another: the first
// failure in index order (a job's error, a job that throws, or take's own
// error) ends the run and is what it returns; no job past a failure known
// so far is started, and the call returns only once every job it started
// has ended, so nothing it started outlives it. A job that throws fails
// with the runtime's text for a panicked task (task_panicked).
//
// Jobs run concurrently with each other and with `take`; take runs on the
// calling thread, one call at a time. Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace kelvo::desktop {

using JobBytes = std::vector<std::uint8_t>;
using JobResult = std::expected<JobBytes, std::string>;

[[nodiscard]] std::expected<void, std::string> run_in_order(
    std::size_t count, std::size_t width, const std::function<JobResult(std::size_t)>& job,
    const std::function<std::expected<void, std::string>(std::size_t, JobBytes)>& take);

}  // namespace kelvo::desktop
