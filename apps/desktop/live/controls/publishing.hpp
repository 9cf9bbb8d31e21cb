// Call-sheet publishing: publish a shoot day's call sheet to its recipients
// from the project data the service already holds, or take the day's latest
// publication back. The service numbers the versions; the interface keeps
// the returned one for the undo, and nothing is written locally.
//
// Order of checks: the client's open checks, the shoot-day id, then the
// request, send and read. Every failure is one sentence.
//
// Interface commands: the dispatcher runs each on a task thread of its own,
// with no lock held.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/live/controls/types.hpp"

#include <cstdint>
#include <string>

namespace kelvo::desktop::live::controls {

// POST publish/{shoot_day_id}, without a body.
[[nodiscard]] Answer<LivePublication> publish_live_call_sheet(App& app, LiveControlAccess access,
                                                              std::string shoot_day_id);
// POST publish/{shoot_day_id}/undo with {"expected_version": n}; whether n
// is the latest version is the service's to judge.
[[nodiscard]] Answer<LivePublication> undo_live_call_sheet_publication(
    App& app, LiveControlAccess access, std::string shoot_day_id, std::uint32_t expected_version);

}  // namespace kelvo::desktop::live::controls
