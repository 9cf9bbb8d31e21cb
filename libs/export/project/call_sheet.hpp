// The HTML call sheet of one shoot day, gathered from a snapshot: the day
// narrowed to its unit (and an episode when asked), its schedule, cast
// calls with their day-out-of-days codes, crew calls, key contacts, the
// office, conditions, notes and the active script revision. A day of at
// most one location shows the hospital the PDF call sheet shows. Pure;
// safe from any thread while the snapshot is unchanged.
#pragma once

#include "core/reports/schedule_filter.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "export/html/ui.hpp"
#include "export/project/rows.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace kelvo::exports::project::call_sheet {

// ShootDayNotFound for a day the snapshot does not hold.
[[nodiscard]] std::expected<std::string, ProjectExportError> export_call_sheet(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
    const html::ui::MapHost& map_host = html::ui::MapHost::standard());

// ShootDayNotFound also for a day of another unit than the filter's or one
// the episode filter leaves nothing of.
[[nodiscard]] std::expected<std::string, ProjectExportError> export_filtered_call_sheet(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
    const scheduling::ScheduleFilter& filter,
    const html::ui::MapHost& map_host = html::ui::MapHost::standard());

}  // namespace kelvo::exports::project::call_sheet
