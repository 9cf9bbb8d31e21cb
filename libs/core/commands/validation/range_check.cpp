#include "core/commands/validation/range_check.hpp"

#include "core/commands/validation/validate.hpp"

#include <type_traits>
#include <variant>

namespace kelvo::wire {
namespace {

constexpr std::string_view json_sentence =
    "Project JSON exceeds the supported JavaScript integer range.";
constexpr std::string_view rate_sentence =
    "The rate exceeds the supported JavaScript integer range.";

using Refusal = std::optional<std::string>;

Refusal refuse(std::string_view sentence) { return std::string(sentence); }

bool safe(std::int64_t value) { return value >= -max_safe_integer && value <= max_safe_integer; }

Refusal check_rate(std::int64_t cents) {
  return safe(cents) ? std::nullopt : refuse(rate_sentence);
}

Refusal check_nodes(const Overhead& overhead) {
  for (const auto& [node_id, node] : overhead.nodes) {
    if (auto refused = check_json(node.properties)) return refused;
  }
  return std::nullopt;
}

// The bound check of a budget edit's one money field.
Refusal check_budget_edit(const BudgetEdit& edit) {
  return std::visit(
      [](const auto& e) -> Refusal {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, budget_edit::Line>) {
          if (e.value) return check_rate(e.value->rate_cents);
        } else if constexpr (std::is_same_v<E, budget_edit::PurchaseOrder> ||
                             std::is_same_v<E, budget_edit::Payment>) {
          if (e.value) return check_rate(e.value->amount_cents);
        }
        return std::nullopt;
      },
      edit);
}

}  // namespace

Refusal check_json(const json::Value& value) {
  if (value.is_u64()) {
    return value.as_u64() > static_cast<std::uint64_t>(max_safe_integer) ? refuse(json_sentence)
                                                                         : std::nullopt;
  }
  if (value.is_i64()) return safe(value.as_i64()) ? std::nullopt : refuse(json_sentence);
  if (value.is_array()) {
    for (const json::Value& element : value.as_array()) {
      if (auto refused = check_json(element)) return refused;
    }
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.as_object()) {
      if (auto refused = check_json(member)) return refused;
    }
  }
  return std::nullopt;
}

Refusal check_command(const Command& command) {
  return std::visit(
      [&command](const auto& c) -> Refusal {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, command::SetElement>) {
          if (c.value) return check_json(c.value->metadata);
        } else if constexpr (std::is_same_v<C, command::SetShootDay>) {
          if (c.value) return check_json(c.value->weather);
        } else if constexpr (std::is_same_v<C, command::SetOverhead>) {
          if (c.value) return check_nodes(*c.value);
        } else if constexpr (std::is_same_v<C, command::UpsertOverheadNode>) {
          if (c.value) return check_json(c.value->properties);
        } else if constexpr (std::is_same_v<C, command::SetProjectDetails>) {
          return check_json(c.value.settings);
        } else if constexpr (std::is_same_v<C, command::SetPerson>) {
          if (c.value && c.value->rate_cents) return check_rate(*c.value->rate_cents);
        } else if constexpr (std::is_same_v<C, command::SetAsset>) {
          return refuse("Use the project asset import command.");
        } else if constexpr (std::is_same_v<C, command::SetLiveEnrollment>) {
          return refuse("Use the dedicated Live enrollment controls.");
        } else if constexpr (std::is_same_v<C, command::EditBudget>) {
          if (auto refused = check_budget_edit(c.edit)) return refused;
          if (auto valid = validate(command); !valid) return std::string(to_string(valid.error()));
        } else if constexpr (std::is_same_v<C, command::Batch>) {
          for (const Command& member : c.commands) {
            if (auto refused = check_command(member)) return refused;
          }
        }
        return std::nullopt;
      },
      static_cast<const CommandVariant&>(command));
}

Refusal check_snapshot(const ProjectSnapshot& snapshot) {
  if (auto refused = check_json(snapshot.project.settings)) return refused;
  for (const auto& [id, element] : snapshot.elements) {
    if (auto refused = check_json(element.metadata)) return refused;
  }
  for (const auto& [id, day] : snapshot.shoot_days) {
    if (auto refused = check_json(day.weather)) return refused;
  }
  for (const auto& [id, overhead] : snapshot.overheads) {
    if (auto refused = check_nodes(overhead)) return refused;
  }
  for (const auto& [id, person] : snapshot.people) {
    if (person.rate_cents) {
      if (auto refused = check_rate(*person.rate_cents)) return refused;
    }
  }
  for (const auto& [id, line] : snapshot.budget.lines) {
    if (auto refused = check_rate(line.rate_cents)) return refused;
  }
  for (const auto& [id, order] : snapshot.budget.purchase_orders) {
    if (auto refused = check_rate(order.amount_cents)) return refused;
  }
  for (const auto& [id, payment] : snapshot.budget.payments) {
    if (auto refused = check_rate(payment.amount_cents)) return refused;
  }
  return std::nullopt;
}

Refusal check_av_script(const AvScript& script) {
  if (script.total_duration_seconds <= static_cast<std::uint64_t>(max_safe_integer))
    return std::nullopt;
  return refuse("The AV script duration exceeds the desktop interface's numeric range.");
}

}  // namespace kelvo::wire
