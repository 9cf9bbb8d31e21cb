// The Live sync commands of the interface: three that report the open
// project's Live state from the bundle alone (also on a project opened
// read-only), and pull and flush, which run one exchange and answer once it
// has ended (waiting for NETWORK first).
// Interface commands: the dispatcher runs each on a task thread of its own,
// with no lock held.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/transport/types.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::live {

// Null when the project has no attached enrollment.
[[nodiscard]] Answer<std::optional<DesktopLiveStatus>> get_live_sync_status(App& app);
// Operations of any client without inverse, in Live operation order.
[[nodiscard]] Answer<std::vector<DesktopLiveConflict>> get_live_sync_conflicts(App& app);
// The cached call-sheet confirmations in the store's order; the first
// unreadable one fails the whole list.
[[nodiscard]] Answer<std::vector<DesktopConfirmationReceipt>> get_live_confirmation_cache(App& app);

// One exchange that sends no local operations.
[[nodiscard]] Answer<DesktopLiveStatus> pull_live_sync(App& app, std::string editor_token);
// One exchange that publishes a waiting baseline and sends every pending operation.
[[nodiscard]] Answer<DesktopLiveStatus> flush_live_sync(App& app, std::string editor_token);

}  // namespace kelvo::desktop::live
