// The read tools' answers, each built from one snapshot the caller read.
// Pure functions: they never touch the bundle, so the lock is long released
// when they run. A tool's own refusal (an id that names nothing) is a
// protocol error with code -32602.
#pragma once

#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "mcp/server.hpp"
#include "mcp/tools/inputs.hpp"

#include <expected>

namespace kelvo::mcp::tools {

using ReadAnswer = std::expected<json::Value, ProtocolError>;

inline constexpr std::string_view unknown_scene = "Unknown scene ID.";
inline constexpr std::string_view unknown_shoot_day = "Unknown shoot day ID.";

// Scenes, script, stripboard and shots.
[[nodiscard]] ReadAnswer list_scenes(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer get_scene_script(const ProjectSnapshot& snapshot, const SceneId& input);
[[nodiscard]] ReadAnswer get_stripboard(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer list_shots(const ProjectSnapshot& snapshot, const SceneFilter& input);

// Project summary and production reports.
[[nodiscard]] ReadAnswer get_project_summary(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer get_dood(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer get_call_sheet_warnings(const ProjectSnapshot& snapshot,
                                                 const DayFilter& input);
[[nodiscard]] ReadAnswer get_overhead_power_summary(const ProjectSnapshot& snapshot,
                                                    const PowerFilter& input);
[[nodiscard]] ReadAnswer list_gear(const ProjectSnapshot& snapshot, const DayFilter& input);

// People, locations, call sheets and lookbook boards.
[[nodiscard]] ReadAnswer list_people(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer list_locations(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer get_call_sheet(const ProjectSnapshot& snapshot,
                                        const production::DayId& input);
[[nodiscard]] ReadAnswer list_lookbook_boards(const ProjectSnapshot& snapshot);

// Budget, purchase orders and daily progress.
[[nodiscard]] ReadAnswer list_budget_lines(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer get_budget_summary(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer list_purchase_orders_and_actuals(const ProjectSnapshot& snapshot);
[[nodiscard]] ReadAnswer get_daily_progress(const ProjectSnapshot& snapshot,
                                            const production::DayId& input);

}  // namespace kelvo::mcp::tools
