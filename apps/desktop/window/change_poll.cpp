/*
 * Runs the polling loop on its own thread: wait for the tick or a stop, look with the session
 * locked, then derive the next tick from the time after the look.
 */
#include "desktop/window/change_poll.hpp"

#include <fmt/format.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace kelvo::desktop::window {

ChangePoll::ChangePoll(App& app)
    : thread_([&app](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        const auto start = Clock::now();
        auto tick = start;
        while (true) {
          {
            std::unique_lock lock(mutex);
            // The predicate is constantly false, so no stray wake-up causes an early look.
            if (wake.wait_until(lock, stop, tick, [] { return false; }) || stop.stop_requested())
              return;
          }
          if (auto looked = app.lock_session()->poll_external_changes(app.services()); !looked) {
            fmt::print(stderr, "Could not check for project changes: {}\n", looked.error());
          }
          tick = next_tick(start, Clock::now(), poll_period);
        }
      }) {}

}  // namespace kelvo::desktop::window
