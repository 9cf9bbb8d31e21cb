#include "desktop/window/change_poll.hpp"

#include <gtest/gtest.h>

namespace kelvo::desktop::window {
namespace {

using std::chrono::milliseconds;

TEST(ChangePollTick, SkipsMissedTicksInsteadOfCatchingUp) {
  struct Case {
    milliseconds now;   // since the start
    milliseconds next;  // since the start
  };
  constexpr Case cases[] = {
      {milliseconds(0), milliseconds(500)},  // the look at the start came at once
      {milliseconds(20), milliseconds(500)},    {milliseconds(499), milliseconds(500)},
      {milliseconds(500), milliseconds(1000)},   // a look exactly on a tick waits for the next
      {milliseconds(3270), milliseconds(3500)},  // a lock held for seconds: one look, then the grid
  };
  const Clock::time_point start{};
  for (const Case& c : cases) {
    EXPECT_EQ(next_tick(start, start + c.now, poll_period) - start, c.next)
        << "now = " << c.now.count();
  }
}

}  // namespace
}  // namespace kelvo::desktop::window
