#include "desktop/finance/budget_templates.hpp"

#include "core/planners/template_commands.hpp"
#include "desktop/commands/edit_road.hpp"
#include "desktop/ipc/refusal.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kelvo::desktop {

Answer<Events> initialize_budget_template(App& app, BudgetTemplate layout) {
  return run_derived_edit(
      app, [layout](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
        if (snapshot.budget != Budget{}) return std::unexpected(to_string(Refusal::BudgetNotEmpty));
        // More days than 32 bits count cannot be held in memory; the template
        // writes the largest "SHOOT_DAYS" long before that anyway.
        const auto days = static_cast<std::uint32_t>(std::min<std::size_t>(
            snapshot.shoot_days.size(), std::numeric_limits<std::uint32_t>::max()));
        return template_commands(layout, days);
      });
}

Answer<Events> replace_budget_template(App& app, BudgetTemplate layout) {
  return run_derived_edit(
      app, [layout](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
        return replace_template_commands(snapshot.budget, layout);
      });
}

}  // namespace kelvo::desktop
