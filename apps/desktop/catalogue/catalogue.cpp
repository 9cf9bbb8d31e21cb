/*
 * Joins the command groups into one list on the first call of catalogue() and hands out that same
 * list from then on. The groups are called in a fixed order, their entries are appended, and the
 * names are checked for duplicates before the list becomes visible to a caller.
 */
#include "desktop/catalogue/catalogue.hpp"

#include "desktop/catalogue/groups.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace kelvo::desktop {
namespace {

using namespace catalogue_groups;

// Stops the process on a name registered twice.
void stop_on_duplicate(const std::vector<CommandDef>& commands) {
  if (auto duplicate = duplicate_registration(commands)) {
    fmt::print(stderr, "{}\n", *duplicate);
    std::abort();
  }
}

// The registry order is the order of these steps.
std::vector<CommandDef> build() {
  std::vector<CommandDef> commands;
  // Moving a step moves its whole group in the registry and in the generated bindings.
  for (const auto step : {&desktop_and_web_import,
                          &live_sessions,
                          &live_sync,
                          &live_company,
                          &live_sync_records,
                          &live_distribution,
                          &live_project_actions,
                          &live_controls,
                          &reads_and_assets,
                          &user_preferences,
                          &bundle_files,
                          &settings_and_product,
                          &schedule_queries,
                          &edits,
                          &import_commands,
                          &project_lifecycle,
                          &documents,
                          &mcp_server,
                          &budget_and_progress,
                          &sun_and_place,
                          &production_settings,
                          &rentals_and_set_side}) {
    std::ranges::move(step(), std::back_inserter(commands));
  }
  stop_on_duplicate(commands);
  return commands;
}

}  // namespace

const std::vector<CommandDef>& catalogue() {
  // A local static is initialised once even when threads race to it. A group function must not
  // call catalogue(), as it would re-enter this initialisation.
  static const std::vector<CommandDef> commands = build();
  return commands;
}

}  // namespace kelvo::desktop
