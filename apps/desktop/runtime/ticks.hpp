// A steady schedule for periodic background work: ticks at start, start +
// period, start + 2 periods, … A tick that falls due while the work is still
// running is skipped, never made up. Pure; safe from any thread.
#pragma once

#include <chrono>

namespace kelvo::desktop {

// The first multiple of `period` after `start` that lies after `now`; `start`
// itself while `now` is still before it.
[[nodiscard]] inline std::chrono::steady_clock::time_point next_tick(
    std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point now,
    std::chrono::steady_clock::duration period) {
  if (now < start) return start;
  return start + ((now - start) / period + 1) * period;
}

}  // namespace kelvo::desktop
