// Read-only reports of the open project for the schedule screens: the day
// out of days, strip colours, schedule totals, warnings, power loads and a
// person's work dates, a day's gear and pace. An unknown day of the last
// two is "Shoot day <id> was not found.". Each reads the snapshot under the session lock and
// computes on its own copy after releasing it; nothing is changed or
// published.
#pragma once

#include "core/reports/call_sheet_warnings.hpp"
#include "core/reports/gear.hpp"
#include "core/reports/pace.hpp"
#include "core/reports/power.hpp"
#include "core/reports/schedule_filter.hpp"
#include "core/reports/schedule_totals.hpp"
#include "core/time/date_time.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/reports/dood.hpp"
#include "desktop/reports/strip_styles.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop {

using scheduling::EpisodeGroup;
using scheduling::ScheduleFilter;

// Every element over every shoot day.
[[nodiscard]] Answer<reports::DoodReport> get_dood(App& app);
// The grid of the schedule narrowed to `filter`; with a unit or an episode,
// only the elements that work there.
[[nodiscard]] Answer<reports::DoodReport> get_filtered_dood(App& app, ScheduleFilter filter);

// The main board's strips, or those of the alternate board
// `alternate_board_id` ("The alternate stripboard could not be found."). The
// palette setting decides dark interior nights unless
// `dark_interior_night` says.
[[nodiscard]] Answer<std::vector<reports::StripStyle>> get_strip_styles(
    App& app, std::optional<std::string> alternate_board_id,
    std::optional<bool> dark_interior_night);

[[nodiscard]] Answer<kelvo::reports::ScheduleOverview> get_schedule_overview(App& app,
                                                                             ScheduleFilter filter);
[[nodiscard]] Answer<std::vector<EpisodeGroup>> get_episode_groups(App& app, ScheduleFilter filter);
// Every shoot day's warnings, or only `shoot_day_id`'s.
[[nodiscard]] Answer<std::vector<kelvo::reports::CallSheetWarnings>> get_call_sheet_warnings(
    App& app, std::optional<std::string> shoot_day_id);
// Every overhead plan's load, or only `overhead_id`'s.
[[nodiscard]] Answer<std::vector<kelvo::reports::OverheadPower>> get_overhead_power(
    App& app, std::optional<std::string> overhead_id);
[[nodiscard]] Answer<std::vector<kelvo::reports::PowerTotals>> get_overhead_power_totals(
    App& app, std::optional<std::string> overhead_id);
// The pace of the day at `observed_at` (none: now, in UTC);
// `utc_offset_minutes` overrides the location's offset.
[[nodiscard]] Answer<kelvo::reports::ShootDayPace> get_shoot_day_pace(
    App& app, std::string shoot_day_id, std::optional<OffsetDateTime> observed_at,
    std::optional<std::int16_t> utc_offset_minutes);
[[nodiscard]] Answer<kelvo::reports::DayGearChecklist> get_day_gear_checklist(
    App& app, std::string shoot_day_id);
[[nodiscard]] Answer<kelvo::reports::BoneyardTotals> get_boneyard_totals(App& app);
// Ascending, no repeats; empty for an unknown person.
[[nodiscard]] Answer<std::vector<Date>> get_person_work_days(App& app, std::string person_id);

}  // namespace kelvo::desktop
