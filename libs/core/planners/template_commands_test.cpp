/*
 * Compares the command batches with the plain edits they are made from, so wrapping may neither
 * drop, add nor reorder an edit.
 */
#include "core/planners/template_commands.hpp"

#include "core/budget/templates/templates.hpp"
#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(BudgetTemplateCommands, OneEditBudgetPerEditInOrder) {
  const Command laid_out = template_commands(BudgetTemplate::IndieNarrative, 0);
  const auto edits = template_edits(BudgetTemplate::IndieNarrative, 0);
  const auto& members = std::get<command::Batch>(laid_out).commands;
  // Stops the test on a wrong count before the loop indexes members by the positions of edits.
  ASSERT_EQ(members.size(), 22u);
  for (std::size_t i = 0; i < edits.size(); ++i) {
    EXPECT_EQ(std::get<command::EditBudget>(members[i]).edit, edits[i]) << i;
  }
  // The first 24 characters reach just past the "EditBudget" key, enough to pin the outer JSON
  // form.
  EXPECT_EQ(json::to_text(laid_out).substr(0, 24), R"({"Batch":[{"EditBudget":)");
}

TEST(BudgetTemplateCommands, ReplacingAnEmptyBudgetClearsTheTemplateFirst) {
  const Command replaced = replace_template_commands(Budget{}, BudgetTemplate::MusicVideoOrShort);
  const auto& members = std::get<command::Batch>(replaced).commands;
  // The extra member is the leading edit that clears the template, present even though the budget
  // is empty.
  ASSERT_EQ(members.size(), 1 + template_edits(BudgetTemplate::MusicVideoOrShort, 0).size());
  EXPECT_EQ(std::get<command::EditBudget>(members.front()).edit,
            BudgetEdit(budget_edit::Template{.value = std::nullopt}));
}

}  // namespace
}  // namespace kelvo
