// The sample's four overhead plans: walls, furniture and moves drawn as
// point lists, cameras with the shots they cover, performers' marks, lights
// and grip gear, in the property keys the diagram and the power, gear and
// rental reports read. Pure functions; safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/value.hpp"
#include "store/sample/content.hpp"
#include "store/sample/tables.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// {"label": the number in decimal, "element_id"}.
[[nodiscard]] json::Value cast_properties(std::uint32_t cast_num, std::string_view element_id);

// {"label", "fixture_id", "angle_deg"}, and "circuit" with "breaker_amps"
// 20 only for a light on a circuit.
[[nodiscard]] json::Value light_properties(const PlanLight& light);

// {"label", "angle_deg", "fov_deg", "shot_ids"}: the shots' ids, never their codes.
[[nodiscard]] json::Value camera_properties(const PlanCamera& camera);

// The plan as stored: the drawn lines at (0, 0) with their points absolute,
// then the point nodes, keyed by node id. A mark's node is named after its
// character, the first word of the name in lower case.
[[nodiscard]] Overhead overhead_of(const OverheadPlan& plan, std::span<const CastRow> cast);

// Per plan, in order, a SetOverhead.
void append_overheads(std::vector<Command>& commands, std::span<const OverheadPlan> plans,
                      std::span<const CastRow> cast);

}  // namespace kelvo::store::sample
