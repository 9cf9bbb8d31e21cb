#include "desktop/commands/planners.hpp"

#include "core/planners/auto_schedule.hpp"
#include "core/planners/element_merge.hpp"
#include "core/time/date_time_arithmetic.hpp"
#include "desktop/commands/edit_road.hpp"

#include <chrono>

namespace kelvo::desktop {
namespace {

Date utc_today() {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  // The clock cannot leave the supported years.
  return add_days(Date{}, days.time_since_epoch().count()).value_or(Date{});
}

}  // namespace

Answer<Events> auto_schedule_boneyard(App& app, std::optional<std::uint32_t> target_eighths_per_day) {
  return run_derived_edit(app, [&](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
    auto plan = auto_schedule::boneyard(snapshot, target_eighths_per_day, utc_today());
    if (!plan) return std::unexpected(auto_schedule::to_string(plan.error()));
    return std::move(*plan);
  });
}

Answer<Events> merge_elements(App& app, std::string source_id, std::string target_id) {
  return run_derived_edit(app, [&](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
    auto plan = element_merge::merge(snapshot, source_id, target_id);
    if (!plan) return std::unexpected(element_merge::to_string(plan.error()));
    return std::move(*plan);
  });
}

}  // namespace kelvo::desktop
