// Edits made on set: a shot marked as shot (on its shoot day's daily record
// too when the day is known) and an element ticked off the kit list. Each is
// built from the project read inside its own edit and is one "ui" step.
#pragma once

#include "core/commands/command.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"
#include "store/error.hpp"

#include <optional>
#include <string>

namespace kelvo::desktop {

// The shot marked captured at `at` (its first capture time kept) and, on the
// given day or else the one day its scene's strips are placed on, the day's
// status and, when none is stored, the day's capture time. Missing for an
// unknown shot first, then an unknown given day.
[[nodiscard]] store::Result<Command> capture_command(const ProjectSnapshot& snapshot,
                                                     std::string shot_id,
                                                     std::optional<std::string> shoot_day_id,
                                                     const OffsetDateTime& at);

// capture_command at the current UTC moment, as one edit.
[[nodiscard]] Answer<Events> mark_shot_captured(App& app, std::string shot_id,
                                                std::optional<std::string> shoot_day_id);

// Stores `packed` under "packed" of the element's metadata; metadata that is
// neither null nor an object is "Element metadata must be an object.".
[[nodiscard]] Answer<Events> set_element_packed(App& app, std::string element_id, bool packed);

}  // namespace kelvo::desktop
