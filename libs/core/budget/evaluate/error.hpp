// Why a budget does not evaluate: the one error of evaluation and of the
// summary built on it. Each displays a fixed sentence that callers pass on
// unchanged; a reference error names what was looked up and the id exactly
// as the referring record holds it.
// Plain values, safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

// What a reference error was looking for.
enum class ReferenceKind : std::uint8_t {
  BudgetGroup,              // an account's group
  Fringe,                   // an id in a fringe list
  BudgetAccount,            // a line's account
  CrewMember,               // a Crew link's person
  CastMember,               // a Cast link's element, which must count as cast
  BudgetVariable,           // a line's quantity or multiplier variable
  BudgetLine,               // a purchase order's or payment's line
  PurchaseOrderForThisLine  // a payment's order, which must lie on its line
};

// "budget group", "fringe", ..., "purchase order for this line".
[[nodiscard]] std::string_view to_string(ReferenceKind kind);

struct BudgetError {
  enum class Kind : std::uint8_t {
    Range,      // an amount left 0 ..= 999,999,999,999,999 cents
    Reference,  // a record names a missing or unfit record
    Fringes,    // a fringe list repeats an id or passes 100 %
    Duplicate,  // account codes, variable names or order numbers collide
  };
  Kind kind = Kind::Range;
  ReferenceKind reference = ReferenceKind::BudgetGroup;  // Reference only
  std::string id = {};                                   // Reference only
  friend bool operator==(const BudgetError&, const BudgetError&) = default;
};

[[nodiscard]] BudgetError range_error();
[[nodiscard]] BudgetError fringes_error();
[[nodiscard]] BudgetError duplicate_error();
[[nodiscard]] BudgetError reference_error(ReferenceKind kind, std::string_view id);

// The user-facing sentence: "Budget calculation exceeds the supported
// currency range.", "Budget references a missing or incompatible fringe: x.",
// "Budget fringe rates must be unique and total at most 100%.", "Budget
// account codes, variable names, and purchase order numbers must be unique."
[[nodiscard]] std::string to_string(const BudgetError& error);

// For logs: "Range", "Fringes", "Duplicate", or Reference("fringe", "x").
[[nodiscard]] std::string debug_string(const BudgetError& error);

}  // namespace kelvo
