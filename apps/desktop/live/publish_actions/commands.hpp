// The publication preview and the text-message resend: two interface
// commands that address the Live project of the open project's enrollment,
// at the origin recorded there, with the editor token the interface passes.
// The service computes and decides; these check the reply's shape and hand
// it on. Neither writes to the project or emits an event. The dispatcher
// runs each on a task thread of its own, with no lock held.
//
// The session and bundle locks are held only while the enrollment is read,
// never during traffic. The shoot-day and recipient ids go into the path as
// given, each one percent-encoded segment; the transport still refuses the
// empty, "." and ".." segments, which would name another resource. The
// recorded origin must be one this build trusts with a token. Failures are
// single sentences, in the order: enrollment, origin, token, path, body,
// send, read.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/publish_actions/records.hpp"

#include <string>

namespace kelvo::desktop::live::publish_actions {

// GET v1/projects/{live id}/publish/{day}/preview.
[[nodiscard]] Answer<DesktopCallSheetPreview> preview_live_call_sheet(App& app,
                                                                      std::string shoot_day_id,
                                                                      std::string editor_token);

// POST v1/projects/{live id}/confirmations/{day}/{recipient}/sms-resend
// with {"request_id": request_id}; `request_id` is sent unchecked.
[[nodiscard]] Answer<DesktopSmsResend> resend_live_call_sheet_sms(App& app,
                                                                  std::string shoot_day_id,
                                                                  std::string recipient_id,
                                                                  std::string request_id,
                                                                  std::string editor_token);

}  // namespace kelvo::desktop::live::publish_actions
