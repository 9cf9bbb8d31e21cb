/*
 * Turns planner results into edits. Each function gives run_derived_edit a callback that plans
 * from the snapshot it receives and returns either one Command or the planner's refusal as text.
 * The callbacks hold the arguments by reference, so they must run before the function returns.
 */
#include "desktop/commands/planners.hpp"

#include "core/planners/auto_schedule.hpp"
#include "core/planners/element_merge.hpp"
#include "desktop/commands/clock.hpp"
#include "desktop/commands/edit_road.hpp"

namespace kelvo::desktop {

Answer<Events> auto_schedule_boneyard(App& app,
                                      std::optional<std::uint32_t> target_eighths_per_day) {
  return run_derived_edit(
      app, [&](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
        auto plan = auto_schedule::boneyard(snapshot, target_eighths_per_day, utc_today());
        // Only a string_view leaves the callback, so the sentence must outlive it.
        if (!plan) return std::unexpected(auto_schedule::to_string(plan.error()));
        return std::move(*plan);
      });
}

Answer<Events> merge_elements(App& app, std::string source_id, std::string target_id) {
  return run_derived_edit(
      app, [&](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
        auto plan = element_merge::merge(snapshot, source_id, target_id);
        if (!plan) return std::unexpected(element_merge::to_string(plan.error()));
        return std::move(*plan);
      });
}

}  // namespace kelvo::desktop
