// One data row of a budget table read through a `BudgetColumns` layout into
// a priced line: money in cents, quantities in hundredths, a percentage
// fringe in basis points. Blank, separator and summary rows are ignored; a
// row that cannot be priced is refused with one sentence telling the user
// what to correct. Products are formed in 128 bits before any range check,
// so no cell can make a total wrap.
// Pure; safe from any thread.
#pragma once

#include "core/budget/line.hpp"
#include "parsers/budget/mapping.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo::parsers::budget_import {

struct BudgetImportRow {
  std::uint32_t row = 0;                  // set by the table reader
  std::optional<std::string> sheet = {};  // set by the table reader for a workbook
  std::string account = {};               // trimmed; may be empty
  std::string description = {};           // trimmed; never empty
  std::uint32_t quantity_hundredths = 0;  // quantity times multiplier
  std::int64_t rate_cents = 0;            // never negative
  std::optional<BudgetUnit> unit = {};
  bool flattened_total = false;   // the stated total disagreed and was kept as one flat amount
  std::int64_t fringe_cents = 0;  // never negative
  std::optional<std::uint32_t> fringe_basis_points = {};  // only for a percentage fringe
  friend bool operator==(const BudgetImportRow&, const BudgetImportRow&) = default;
};

// Why a row was refused, in the order the checks run.
enum class RowRefusal : std::uint8_t {
  Description,             // description empty, or description or account holding NUL
  Rate,                    // rate cell outside the number grammar
  Total,                   // total cell outside the number grammar
  Quantity,                // quantity cell outside the number grammar
  Multiplier,              // multiplier cell outside the number grammar
  QuantityTooLarge,        // effective quantity above 4,294,967,295 hundredths
  Percentage,              // percentage unreadable or above 100 %
  PercentageNeedsRate,     // a percentage fringe on a row without a rate
  FringeTooLarge,          // percentage fringe outside the signed 64-bit range
  FringeAmount,            // fringe amount outside the number grammar
  FringeNeedsRateOrTotal,  // a fringe but neither rate nor total
  FringeExceedsTotal,      // the fringe amount is more than the total
  TotalDisagrees,          // total matches neither the line nor line plus percentage fringe
  AmountTooLarge,          // line plus fringe at or above 10^15 cents
};

// The sentence shown for the refused row.
[[nodiscard]] std::string_view to_string(RowRefusal refusal);

// The row is not a budget line (blank, separator, subtotal or total row).
struct IgnoredRow {
  friend bool operator==(const IgnoredRow&, const IgnoredRow&) = default;
};

using RowOutcome = std::variant<IgnoredRow, BudgetImportRow, RowRefusal>;

namespace row {

// The outcome of one row of cells read through `columns`. A role whose cell
// is missing (a short row) reads as empty.
[[nodiscard]] RowOutcome parse_line(std::span<const std::string> cells,
                                    const BudgetColumns& columns);

// The number times 100: leading "$" signs and surrounding white space
// dropped, digits with optional "," groups of three, at most two decimals.
// None for any other text, a sign, an exponent, or a result of 10^15 or more.
[[nodiscard]] std::optional<std::uint64_t> scaled(std::string_view text);

// The unit a word names, A to Z compared without case; none for any other.
[[nodiscard]] std::optional<BudgetUnit> budget_unit(std::string_view text);

}  // namespace row

}  // namespace kelvo::parsers::budget_import

// Rows travel to the interface and back unchanged; `sheet`, `unit` and the
// basis points may be absent on the way back, and unknown keys are ignored.
template <>
struct kelvo::json::Describe<kelvo::parsers::budget_import::BudgetImportRow> {
  using R = kelvo::parsers::budget_import::BudgetImportRow;
  using Cents = PlainNumberCodec<std::int64_t>;
  static constexpr std::string_view name = "BudgetImportRow";
  static constexpr std::string_view module = "kelvo_parsers::budget_import::row";
  static constexpr auto fields = std::tuple{
      field("row", &R::row),
      field("sheet", &R::sheet).with_default(),
      field("account", &R::account),
      field("description", &R::description),
      field("quantity_hundredths", &R::quantity_hundredths),
      field("rate_cents", &R::rate_cents).with_codec<Cents>(),
      field("unit", &R::unit).with_default(),
      field("flattened_total", &R::flattened_total),
      field("fringe_cents", &R::fringe_cents).with_codec<Cents>(),
      field("fringe_basis_points", &R::fringe_basis_points).with_default(),
  };
};
