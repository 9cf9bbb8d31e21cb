// The read-only project controls: each opens a Client for the access
// record, sends one GET under the Live project and returns the decoded
// record as it came. Nothing local is read beyond Client::open's checks,
// nothing is kept, no event is sent. Errors travel as {"Message": sentence}.
// Interface commands: the dispatcher runs each on a task thread of its own,
// with no lock held.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/controls/types.hpp"

#include <string>

namespace kelvo::desktop::live::controls {

// GET "status".
[[nodiscard]] Answer<LiveProjectOverview> get_live_project_overview(App& app,
                                                                    LiveControlAccess access);
// GET "sms-allowance".
[[nodiscard]] Answer<LiveSmsAllowance> get_live_sms_allowance(App& app, LiveControlAccess access);
// GET "confirmations", the shoot day; the day's id is checked after the
// client is open, so an access for another project is reported first.
[[nodiscard]] Answer<LiveConfirmationRoster> get_live_confirmation_roster(App& app,
                                                                          LiveControlAccess access,
                                                                          std::string shoot_day_id);

}  // namespace kelvo::desktop::live::controls
