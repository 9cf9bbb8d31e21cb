// The edit group: apply, the boneyard auto-schedule, undo and redo.
// Apart from the other groups: the command codec instantiated by apply is
// the heaviest compile of the catalogue.
#include "desktop/catalogue/groups.hpp"
#include "desktop/commands/history.hpp"
#include "desktop/commands/planners.hpp"

namespace kelvo::desktop::catalogue_groups {

// Edits: apply, the boneyard auto-schedule, undo and redo.
std::vector<CommandDef> edits() {
  return {
      command<&apply_command>("apply_command", async, message, {"command", "source"}),
      command<&auto_schedule_boneyard>("auto_schedule_boneyard", async, message,
                                       {"target_eighths_per_day"}),
      command<&undo>("undo", async, message, {}),
      command<&redo>("redo", async, message, {}),
  };
}

}  // namespace kelvo::desktop::catalogue_groups
