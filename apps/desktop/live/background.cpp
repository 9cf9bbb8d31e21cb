// The loop, one tick at a time:
//
//   wait      until the next tick of the steady schedule, or stop
//   decide    under the session lock: prune; nothing without a running
//             credential; clear all on an unsaved project; skip the tick when
//             the project is not editable; the go-ahead from `attempt` with
//             the enrollment read from the bundle (an unreadable one counts
//             as none), and the bundle handle the exchange must keep
//   exchange  Flush, without the session lock, with a cancel token that the
//             credential's wake-up, its expiry and exit all trigger
//   finish    under the session lock, unless the exchange was abandoned
//
// Invariants:
//  1. The race is polled in one order when it wakes: a credential that stopped
//     running, then time run out, then the exchange's own result. So a result
//     that arrives together with a wake-up is dropped, never finished.
//  2. An abandoned exchange's result reaches nothing: not `finish`, not
//     standard error.
#include "desktop/live/background.hpp"

#include "desktop/live/exchange.hpp"
#include "desktop/live/transport/error.hpp"
#include "desktop/runtime/ticks.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kelvo::desktop::live::background {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `deadline`; false when `stop` came first.
bool wait_until(const std::stop_token& stop, Clock::time_point deadline) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  static_cast<void>(woken.wait_until(lock, stop, deadline, [] { return false; }));
  return !stop.stop_requested();
}

// Requests `cancel` at `deadline`, unless destroyed first.
class Alarm {
 public:
  Alarm(std::stop_source cancel, Clock::time_point deadline)
      : thread_([cancel, deadline](std::stop_token gone) mutable {
          if (wait_until(gone, deadline)) cancel.request_stop();
        }) {}

 private:
  std::jthread thread_;
};

struct Planned {
  Attempt attempt;
  std::shared_ptr<SharedBundle> expected;  // the project that must stay open
  UnixClock clock;
};

std::optional<Planned> decide(App& app) {
  auto session = app.lock_session();
  Background& background = session->background();
  const std::int64_t now = background.clock()();
  background.prune(now);
  if (!background.running()) return std::nullopt;
  if (session->path().empty()) {
    background.clear();
    return std::nullopt;
  }
  std::optional<store::live::LiveStatus> status;
  {
    auto bundle = session->editable_bundle();
    if (!bundle) return std::nullopt;
    if (auto read = (*bundle)->live_status()) status = std::move(*read);
  }
  auto attempt = background.attempt(status, now);
  if (!attempt) return std::nullopt;
  return Planned{.attempt = std::move(*attempt),
                 .expected = session->shared_bundle(),
                 .clock = background.clock()};
}

void sync(App& app, Planned planned, const std::stop_token& stop) {
  const Attempt& attempt = planned.attempt;
  const std::int64_t left =
      std::max<std::int64_t>(0, attempt.credential.expires_at - planned.clock());
  if (left == 0) return;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(left);

  std::stop_source cancel;
  const std::stop_callback woken(attempt.wake, [&cancel] { cancel.request_stop(); });
  const std::stop_callback ending(stop, [&cancel] { cancel.request_stop(); });
  std::expected<DesktopLiveStatus, std::string> result;
  {
    const Alarm alarm(cancel, deadline);
    result = exchange_on(app, *attempt.credential.token, std::move(planned.expected),
                         ExchangeMode::Flush, cancel.get_token());
  }
  if (attempt.wake.stop_requested() || stop.stop_requested()) return;
  if (Clock::now() >= deadline) return;
  app.lock_session()->background().finish(attempt, outcome(result));
}

}  // namespace

CredentialOutcome outcome(const std::expected<DesktopLiveStatus, std::string>& result) {
  if (result) return CredentialOutcome::Kept;
  for (const TransportError ending :
       {TransportError::Rejected, TransportError::Forbidden, TransportError::Expired}) {
    if (result.error() == to_string(ending)) return CredentialOutcome::Ended;
  }
  return CredentialOutcome::Kept;
}

void tick(App& app, const std::stop_token& stop) {
  if (auto planned = decide(app)) sync(app, std::move(*planned), stop);
}

void run(App& app, std::stop_token stop, Clock::duration period) {
  const Clock::time_point start = Clock::now();
  Clock::time_point due = start;
  while (wait_until(stop, due)) {
    tick(app, stop);
    due = next_tick(start, Clock::now(), period);
  }
}

}  // namespace kelvo::desktop::live::background
