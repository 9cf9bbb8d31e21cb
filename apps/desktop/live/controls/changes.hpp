// The Live project control changes: admitting and removing recipients and
// editors, pausing and resuming the Live project, taking a control change
// back by its sequence number, and issuing a recipient's phone link. Each
// is one request on the controls client; the service decides, records and
// numbers every change, and nothing is written locally.
//
// Order of checks: the undo's sequence number (before the project is
// looked at), the client's open checks, every further id of the path in
// path order, then the request, send, read and, for a link, its test.
// Every failure is one sentence.
//
// Interface commands: the dispatcher runs each on a task thread of its own,
// with no lock held.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/controls/types.hpp"

#include <string>

namespace kelvo::desktop::live::controls {

// PUT (admit) or DELETE (remove) recipients/{recipient_id}.
[[nodiscard]] Answer<LiveControlReceipt> set_live_recipient_access(App& app,
                                                                   LiveControlAccess access,
                                                                   std::string recipient_id,
                                                                   bool enabled);
// PUT (admit) or DELETE (remove) editors/{actor_id}.
[[nodiscard]] Answer<LiveControlReceipt> set_live_editor_access(App& app, LiveControlAccess access,
                                                                std::string actor_id, bool enabled);
// POST lifecycle with {"action": "pause" | "resume"}.
[[nodiscard]] Answer<LiveProjectTransition> change_live_lifecycle(App& app,
                                                                  LiveControlAccess access,
                                                                  LiveLifecycleAction action);
// POST controls/{seq}/undo, the seq in canonical decimal form.
[[nodiscard]] Answer<LiveControlReceipt> undo_live_control(App& app, LiveControlAccess access,
                                                           std::string control_seq);
// POST links/{recipient_id}/{shoot_day_id}; the link returned only when it
// passes the external-link test (plain http only for a local test origin).
[[nodiscard]] Answer<LiveMemberLink> issue_live_recipient_link(App& app, LiveControlAccess access,
                                                               std::string recipient_id,
                                                               std::string shoot_day_id);

}  // namespace kelvo::desktop::live::controls
