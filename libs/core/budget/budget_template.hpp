// The four built-in budget layouts, by name, and the rule that files an
// account code into one of a layout's groups. The groups each layout creates
// are fixed rows; a budget without a layout gets the one default group.
// Constant data and pure functions, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvo {

#define KELVO_BUDGET_TEMPLATE(X) \
  X(AicpCommercial) X(IndieNarrative) X(MusicVideoOrShort) X(VerticalMicrodrama)
enum class BudgetTemplate : std::uint8_t { KELVO_BUDGET_TEMPLATE(KELVO_ENUMERATOR) };

// One group a layout creates; its position is its index in the layout's rows.
struct TemplateGroupRow {
  std::string_view id;
  std::string_view name;
};

// The group every account lands in when no layout applies.
inline constexpr TemplateGroupRow default_group_row{"accounts", "Accounts"};

// The groups of `layout` in position order, or the default group alone.
[[nodiscard]] std::span<const TemplateGroupRow> template_group_rows(
    std::optional<BudgetTemplate> layout);

// The id of the group of `layout` that an account coded `code` belongs to,
// judged by the code's shape and first character once trimmed of white
// space; none for a code the layout does not recognise.
[[nodiscard]] std::optional<std::string_view> group_for(BudgetTemplate layout,
                                                        std::string_view code);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::BudgetTemplate> {
  static constexpr std::string_view name = "BudgetTemplate";
  static constexpr std::string_view module = "kelvo_core::budget::templates";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::BudgetTemplate, KELVO_BUDGET_TEMPLATE);
};
#undef KELVO_BUDGET_TEMPLATE
