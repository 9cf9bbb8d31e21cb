/*
 * Wraps budget edits in EditBudget commands and gathers them into one Batch. Both template
 * functions only obtain their edits elsewhere and pass them on, so order and count are kept.
 */
#include "core/planners/template_commands.hpp"

#include "core/budget/templates/templates.hpp"

namespace kelvo {

Command batch(std::vector<BudgetEdit> edits) {
  command::Batch wrapped;
  wrapped.commands.reserve(edits.size());
  for (BudgetEdit& edit : edits)
    wrapped.commands.emplace_back(command::EditBudget{std::move(edit)});
  return wrapped;
}

Command template_commands(BudgetTemplate layout, std::uint32_t shoot_days) {
  return batch(template_edits(layout, shoot_days));
}

Command replace_template_commands(const Budget& current, BudgetTemplate layout) {
  return batch(replace_template_edits(current, layout));
}

}  // namespace kelvo
