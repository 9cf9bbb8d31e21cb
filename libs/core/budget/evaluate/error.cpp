#include "core/budget/evaluate/error.hpp"

#include <fmt/format.h>

namespace kelvo {

std::string_view to_string(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::BudgetGroup:
      return "budget group";
    case ReferenceKind::Fringe:
      return "fringe";
    case ReferenceKind::BudgetAccount:
      return "budget account";
    case ReferenceKind::CrewMember:
      return "crew member";
    case ReferenceKind::CastMember:
      return "cast member";
    case ReferenceKind::BudgetVariable:
      return "budget variable";
    case ReferenceKind::BudgetLine:
      return "budget line";
    case ReferenceKind::PurchaseOrderForThisLine:
      return "purchase order for this line";
  }
  return "";
}

BudgetError range_error() { return {.kind = BudgetError::Kind::Range}; }
BudgetError fringes_error() { return {.kind = BudgetError::Kind::Fringes}; }
BudgetError duplicate_error() { return {.kind = BudgetError::Kind::Duplicate}; }
BudgetError reference_error(ReferenceKind kind, std::string_view id) {
  return {.kind = BudgetError::Kind::Reference, .reference = kind, .id = std::string(id)};
}

std::string to_string(const BudgetError& error) {
  switch (error.kind) {
    case BudgetError::Kind::Range:
      return "Budget calculation exceeds the supported currency range.";
    case BudgetError::Kind::Reference:
      return fmt::format("Budget references a missing or incompatible {}: {}.",
                         to_string(error.reference), error.id);
    case BudgetError::Kind::Fringes:
      return "Budget fringe rates must be unique and total at most 100%.";
    case BudgetError::Kind::Duplicate:
      return "Budget account codes, variable names, and purchase order numbers must be unique.";
  }
  return "";
}

std::string debug_string(const BudgetError& error) {
  switch (error.kind) {
    case BudgetError::Kind::Range:
      return "Range";
    case BudgetError::Kind::Reference:
      return fmt::format("Reference({:?}, {:?})", to_string(error.reference), error.id);
    case BudgetError::Kind::Fringes:
      return "Fringes";
    case BudgetError::Kind::Duplicate:
      return "Duplicate";
  }
  return "";
}

}  // namespace kelvo
