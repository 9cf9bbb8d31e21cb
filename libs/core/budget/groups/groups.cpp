#include "core/budget/groups/groups.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace kelvo {
namespace {

constexpr std::string_view schedule_variable_name = "shoot_days";
constexpr std::uint64_t hundredths_per_day = 100;

// Tried in this order when the budget names no template; the vertical series
// layout shares its codes with the narrative one and is never guessed.
constexpr std::array guessable_templates{BudgetTemplate::IndieNarrative,
                                         BudgetTemplate::AicpCommercial,
                                         BudgetTemplate::MusicVideoOrShort};

bool recognises_every_code(BudgetTemplate layout, const Budget& budget) {
  return std::all_of(budget.accounts.begin(), budget.accounts.end(), [layout](const auto& entry) {
    return group_for(layout, entry.second.code).has_value();
  });
}

std::optional<BudgetTemplate> working_template(const Budget& budget) {
  if (budget.template_) return budget.template_;
  for (const BudgetTemplate layout : guessable_templates) {
    if (recognises_every_code(layout, budget)) return layout;
  }
  return std::nullopt;
}

}  // namespace

void assign_groups(Budget& budget) {
  if (budget.accounts.empty()) return;
  const std::optional<BudgetTemplate> layout = working_template(budget);
  if (budget.groups.empty()) {
    std::uint32_t position = 0;
    for (const TemplateGroupRow& row : template_group_rows(layout)) {
      budget.groups.emplace(std::string(row.id),
                            BudgetGroup{.name = std::string(row.name), .position = position++});
    }
  }
  const std::string fallback = ordered_groups(budget).back().get().first;
  for (auto& [id, account] : budget.accounts) {
    if (account.group_id) continue;
    std::optional<std::string_view> group;
    if (layout) group = group_for(*layout, account.code);
    const bool exists = group && budget.groups.contains(std::string(*group));
    account.group_id = exists ? std::string(*group) : fallback;
  }
}

bool group_exists_when_read(const Budget& budget, const std::string& group_id) {
  if (!budget.groups.empty()) return budget.groups.contains(group_id);
  if (budget.accounts.empty()) return false;
  const auto rows = template_group_rows(working_template(budget));
  return std::any_of(rows.begin(), rows.end(),
                     [&group_id](const TemplateGroupRow& row) { return row.id == group_id; });
}

std::vector<BudgetEntry<BudgetGroup>> ordered_groups(const Budget& budget) {
  std::vector<BudgetEntry<BudgetGroup>> out(budget.groups.begin(), budget.groups.end());
  // Stable on the map's id order, so equal positions stay in id order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.get().second.position < b.get().second.position;
  });
  return out;
}

std::uint32_t days_in_hundredths(std::uint64_t days) {
  constexpr std::uint64_t ceiling = std::numeric_limits<std::uint32_t>::max();
  if (days > ceiling / hundredths_per_day) return static_cast<std::uint32_t>(ceiling);
  return static_cast<std::uint32_t>(days * hundredths_per_day);
}

void follow_schedule(Budget& budget, std::uint64_t shoot_days) {
  const std::uint32_t value = days_in_hundredths(shoot_days);
  for (auto& [id, variable] : budget.variables) {
    if (text::equals_ignoring_ascii_case(text::trim_white_space(variable.name),
                                         schedule_variable_name)) {
      variable.hundredths = value;
    }
  }
}

}  // namespace kelvo
