// Notices every 500 ms whether another program (the headless MCP mode
// serving the same bundle, say) wrote to the open project, and publishes a
// project change when it did. The first look comes at once; looks that a
// busy session lock makes late are skipped, never made up: the next comes at
// the next multiple of the period from the start. Failures are printed as
// "Could not check for project changes: <text>" and the polling goes on.
#pragma once

#include "desktop/app/app.hpp"
#include "desktop/runtime/ticks.hpp"

#include <chrono>
#include <thread>

namespace kelvo::desktop::window {

using Clock = std::chrono::steady_clock;
inline constexpr std::chrono::milliseconds poll_period{500};

class ChangePoll {
 public:
  // Starts polling the project that `app` holds at each look.
  explicit ChangePoll(App& app);
  // Stops at the next wait; a look under way finishes first.
  ~ChangePoll() = default;

 private:
  std::jthread thread_;
};

}  // namespace kelvo::desktop::window
