// The planners as edits: each plan is made from the project read inside the
// edit's own write transaction and applied, undone and redone as one step.
// A planner's refusal reads "Invalid command: " and its sentence.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo::desktop {

// Places the boneyard's scenes on new shoot days, `target_eighths_per_day`
// eighths a day (none: the project's own target). A project without days
// starts on today's UTC date.
[[nodiscard]] Answer<Events> auto_schedule_boneyard(
    App& app, std::optional<std::uint32_t> target_eighths_per_day);

// Folds the element `source_id` into `target_id`.
[[nodiscard]] Answer<Events> merge_elements(App& app, std::string source_id, std::string target_id);

}  // namespace kelvo::desktop
