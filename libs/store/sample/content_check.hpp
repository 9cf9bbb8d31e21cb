// The constraints the authored content of the sample must meet for every
// derived record to come out as intended: the screenplay's shape, the
// tables' counts, ids and order, the estimates the call-sheet clock depends
// on, the days on which safety elements play and those that change
// location, every tag finding its name in its scene's text, the tag totals,
// reserved contact data, the images every shot and board needs, and the
// overhead plans' performers playing in their plan's scene.
// It runs on whatever content is embedded, so replacing the content is
// checked by the same test. Pure; safe from any thread.
#pragma once

#include "core/script/script_scene.hpp"
#include "store/sample/content.hpp"
#include "store/sample/tables.hpp"

#include <span>
#include <string>
#include <vector>

namespace kelvo::store::sample {

// Everything the content is checked against.
struct ContentUnderCheck {
  const Script& script;
  const Content& tables;
  std::span<const embedded::File> art;
  std::span<const DayPlanRow> plan;
  std::span<const TagQuantity> quantities;
  std::span<const OverheadPlan> overheads;
  const BudgetTables& budget;
  const ProjectHeader& header;
};

// One sentence per broken constraint, naming what breaks it; empty when
// the content meets them all.
[[nodiscard]] std::vector<std::string> content_problems(const ContentUnderCheck& content);

}  // namespace kelvo::store::sample
