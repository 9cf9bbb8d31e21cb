// The daily progress report of one shoot day for the interface, computed on
// the command's own copy of the project after the session is released.
// Read-only projects answer too.
#pragma once

#include "core/reports/daily_progress.hpp"
#include "desktop/ipc/command.hpp"

#include <string>

namespace kelvo::desktop {

// The report of the day whose id is exactly `shoot_day_id`; "Shoot day {id}
// was not found." when none is.
[[nodiscard]] Answer<DailyProgress> get_daily_progress(App& app, std::string shoot_day_id);

}  // namespace kelvo::desktop
