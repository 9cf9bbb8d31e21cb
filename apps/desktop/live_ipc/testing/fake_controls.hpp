// Test support: the project controls and call-sheet publishing of the fake
// Live service, plugged into a FakeLive through its routes. Per project it
// keeps the recipients, the editors and the phase, numbers every control
// change (a receipt's seq, from a start the test may set past 2^53) and
// every publication of a shoot day, takes controls and publications back,
// computes previews against the day's latest publication, queues resends
// for recipients of that publication, and issues recipient links under a
// base the test sets. Projects start active with no recipients or editors.
//
// Every route answers 404 for an unknown path shape, 422 for a body it
// cannot read and 409 where the state refuses the change. The state lives
// as long as the routes that hold it; safe from any thread.
#pragma once

#include "desktop/live_ipc/testing/fake_live.hpp"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::desktop::live_ipc::testing {

class FakeControls {
 public:
  // Installs the routes on `live`.
  explicit FakeControls(FakeLive& live);

  // The seq the next control change of `project` gets (default 1).
  void set_next_control_seq(std::string_view project, std::int64_t seq);
  // Links are this base followed by "{recipient}/{shoot day}".
  void set_link_base(std::string base);

  [[nodiscard]] std::set<std::string> recipients(std::string_view project) const;
  [[nodiscard]] std::set<std::string> editors(std::string_view project) const;
  // "draft", "active", "paused" or "archived".
  [[nodiscard]] std::string phase(std::string_view project) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kelvo::desktop::live_ipc::testing
