// The client-portal link of one recipient and shoot day of the open
// project's Live project, through the project controls' client. The link is
// handed on exactly as Live issued it: the interface shows it as text or
// opens it only through open_external. Errors travel as {"Message": sentence}.
// An interface command: the dispatcher runs it on a task thread of its own,
// with no lock held.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/controls/types.hpp"
#include "desktop/live/distribution/types.hpp"

#include <string>

namespace kelvo::desktop::live::distribution {

// POST "portal-links", the recipient, the shoot day; the recipient id is
// checked first, both after the client is open.
[[nodiscard]] Answer<DesktopClientPortalLink> create_prodco_client_link(
    App& app, controls::LiveControlAccess access, std::string recipient_id,
    std::string shoot_day_id);

}  // namespace kelvo::desktop::live::distribution
