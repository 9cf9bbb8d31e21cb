// The background sync loop: every five seconds, while the session's
// credentials (session/live_credentials.hpp) hold a running editor
// credential that is unexpired and matches the open project's attached,
// unarchived enrollment, one Flush exchange on that project.
//
// The schedule is steady: the first tick comes at once, later ones on the
// multiples of the period from it; a tick that falls due while an exchange
// runs is skipped. An exchange is abandoned the moment its credential stops
// running (another project opened, a new credential, archiving, exit) or
// expires. The loop reports nothing and writes nothing: a failed exchange
// only decides, through `outcome`, whether its credential ends.
//
// `run` is started once, by the window application, on a thread of its own
// (tests call `tick` on theirs); it takes the session lock only for the short
// decision before an exchange and the bookkeeping after it, never while the
// exchange runs.
#pragma once

#include "desktop/app/app.hpp"
#include "desktop/live/transport/types.hpp"
#include "desktop/session/live_credentials.hpp"

#include <chrono>
#include <expected>
#include <stop_token>
#include <string>

namespace kelvo::desktop::live::background {

inline constexpr std::chrono::seconds sync_period{5};

// Ticks until `stop` is requested, which also abandons a running exchange;
// returns then without waiting for the next tick.
void run(App& app, std::stop_token stop, std::chrono::steady_clock::duration period = sync_period);

// One tick's work, on the calling thread: the decision under the session
// lock and, with a go-ahead, one Flush exchange and its bookkeeping. `stop`
// abandons the exchange. `run` calls it on its schedule.
void tick(App& app, const std::stop_token& stop);

// Ended for the transport's refusals of the session itself (400 and 422,
// 401, 403, and an archived enrollment, which says the same as a 403); Kept
// for success and for every failure worth retrying at the next tick.
[[nodiscard]] CredentialOutcome outcome(
    const std::expected<DesktopLiveStatus, std::string>& result);

}  // namespace kelvo::desktop::live::background
