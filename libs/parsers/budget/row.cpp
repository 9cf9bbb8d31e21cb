/*
 * Turns one row of table cells into a priced budget line, a decision to ignore the row, or a
 * reason for refusing it. `parse_line` trims the cells it needs, drops blank and summary rows,
 * then reads numbers through `scaled`, which yields cents, hundredths or basis points alike. It
 * next works out quantity, extended amount and fringe in 128 bits, and last reconciles them with a
 * stated total. The checks return at the first failure, so their order decides which sentence the
 * user sees. No state is kept between rows.
 */
#include "parsers/budget/row.hpp"

#include "core/budget/money.hpp"
#include "core/text/white_space.hpp"

#include <array>
#include <limits>

namespace kelvo::parsers::budget_import {

namespace {

// Exclusive bound on what `scaled` returns, so its results also fit a signed 64-bit field.
constexpr std::uint64_t scaled_limit = 1'000'000'000'000'000;  // 10^15
// Both the scale of a hundredths value and the number 1.00 in that scale.
constexpr std::uint64_t one_hundredths = 100;
constexpr std::uint64_t full_percentage_basis_points = 10'000;
constexpr std::string_view em_dash = "\xE2\x80\x94";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Matches the whole cell only: "-5" is not a placeholder and goes on to be refused as a number.
// Just the fringe cell is tested this way.
bool is_dash_placeholder(std::string_view text) { return text == "-" || text == em_dash; }

// Bytes outside A to Z pass unchanged, so UTF-8 text stays intact and the locale plays no part.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Digits only, or "," groups: 1 to 3 digits first, exactly 3 after each ",".
bool integer_part_well_formed(std::string_view part) {
  // An empty part passes, which lets ".75" through; `scaled` itself refuses text with no digits on
  // either side of the dot.
  if (part.find(',') == std::string_view::npos) {
    for (const char c : part) {
      if (!is_digit(c)) return false;
    }
    return true;
  }
  std::size_t group = 0;
  bool first = true;
  for (const char c : part) {
    if (c == ',') {
      // "1,234" closes its first group with 1 digit and passes; "1234,567" closes it with 4 and
      // fails. Later groups must be exactly 3, so "1,,234" fails on the empty one.
      if (first ? (group == 0 || group > 3) : group != 3) return false;
      first = false;
      group = 0;
    } else if (is_digit(c)) {
      ++group;
    } else {
      return false;
    }
  }
  // The last group has no comma after it to trigger the check, so "1,23" and "1," are caught here.
  return group == 3;
}

bool is_summary(std::string_view description, bool rate_empty) {
  const std::string lower = ascii_lower(description);
  if (lower == "total" || lower == "subtotal" || lower == "grand total" ||
      lower == "account total" || lower.starts_with("account total for ")) {
    return true;
  }
  // The looser match needs an empty rate: "Total Labor" with a rate is kept as a priced line,
  // without one it is a sum of other rows.
  return rate_empty && (lower.starts_with("total ") || lower.ends_with(" total"));
}

std::string_view cell_text(std::span<const std::string> cells, std::optional<std::uint32_t> at) {
  if (!at || *at >= cells.size()) return {};
  return text::trim_white_space(cells[*at]);
}

// A factor cell (quantity, multiplier): 100 when empty.
std::optional<std::uint64_t> factor(std::string_view text) {
  // 1.00 leaves the product unchanged, so a row with only a rate counts as one unit. A written "0"
  // stays zero.
  if (text.empty()) return one_hundredths;
  return row::scaled(text);
}

}  // namespace

// The row tests compare these sentences word for word, so a new wording has to be made in both
// places.
std::string_view to_string(RowRefusal refusal) {
  switch (refusal) {
    case RowRefusal::Description:
      return "Each priced row needs a description and valid account text.";
    case RowRefusal::Rate:
      return "Enter a non-negative rate in dollars with up to two decimal places.";
    case RowRefusal::Total:
      return "Enter a non-negative total in dollars with up to two decimal places.";
    case RowRefusal::Quantity:
      return "Enter a non-negative quantity with up to two decimal places.";
    case RowRefusal::Multiplier:
      return "Enter a non-negative multiplier with up to two decimal places.";
    case RowRefusal::QuantityTooLarge:
      return "The effective quantity is too large.";
    case RowRefusal::Percentage:
      return "Enter a fringe percentage between 0% and 100%.";
    case RowRefusal::PercentageNeedsRate:
      return "A fringe percentage needs a quantity and rate.";
    case RowRefusal::FringeTooLarge:
      return "The fringe amount is too large.";
    case RowRefusal::FringeAmount:
      return "Enter a fringe amount in dollars or a percentage with a % sign.";
    case RowRefusal::FringeNeedsRateOrTotal:
      return "A fringe amount needs a rate or total.";
    case RowRefusal::FringeExceedsTotal:
      return "A fringe amount cannot exceed the total.";
    case RowRefusal::TotalDisagrees:
      return "The stated total disagrees with the quantity, rate and percentage fringe.";
    case RowRefusal::AmountTooLarge:
      return "The extended budget amount is too large.";
  }
  return "The budget row could not be read.";
}

namespace row {

// The "$" signs go before the white space, so "$ 12" reads as 1200 while "  $7" and "$ $7" give
// none.
std::optional<std::uint64_t> scaled(std::string_view text) {
  while (text.starts_with('$')) text.remove_prefix(1);
  text = text::trim_white_space(text);
  const std::size_t dot = text.find('.');
  const std::string_view integer = text.substr(0, dot);
  // A second dot stays in the fraction and fails there, by length in "1.2.3" or by the digit check
  // in "1.2.".
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (integer.empty() && fraction.empty()) return std::nullopt;
  if (!integer_part_well_formed(integer) || fraction.size() > 2) return std::nullopt;
  std::uint64_t whole = 0;
  for (const char c : integer) {
    if (c == ',') continue;
    // `whole` is below 10^13 before each step, so this cannot overflow 64 bits however long the
    // text; leading zeros do no harm.
    whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    // Past this the result is at least 10^15 whatever follows.
    if (whole >= scaled_limit / one_hundredths) return std::nullopt;
  }
  std::uint64_t hundredths = 0;
  for (std::size_t i = 0; i < fraction.size(); ++i) {
    if (!is_digit(fraction[i])) return std::nullopt;
    // The first decimal counts tens and the second ones: ".5" gives 50, ".05" gives 5.
    hundredths += static_cast<std::uint64_t>(fraction[i] - '0') * (i == 0 ? 10 : 1);
  }
  return whole * one_hundredths + hundredths;
}

std::optional<BudgetUnit> budget_unit(std::string_view text) {
  struct Word {
    std::string_view word;
    BudgetUnit unit;
  };
  static constexpr std::array<Word, 13> words = {{
      {"d", BudgetUnit::Days},
      {"day", BudgetUnit::Days},
      {"days", BudgetUnit::Days},
      {"wk", BudgetUnit::Weeks},
      {"wks", BudgetUnit::Weeks},
      {"week", BudgetUnit::Weeks},
      {"weeks", BudgetUnit::Weeks},
      {"flat", BudgetUnit::Flat},
      {"allow", BudgetUnit::Flat},
      {"flat rate", BudgetUnit::Flat},
      {"allowance", BudgetUnit::Flat},
      {"ea", BudgetUnit::Each},
      {"each", BudgetUnit::Each},
  }};
  // The whole text must equal a word, inner spaces included, so the caller trims first. An unknown
  // word leaves the unit unset and does not refuse the row.
  const std::string lower = ascii_lower(text);
  for (const Word& w : words) {
    if (w.word == lower) return w.unit;
  }
  return std::nullopt;
}

RowOutcome parse_line(std::span<const std::string> cells, const BudgetColumns& columns) {
  const std::string_view description = cell_text(cells, columns.description);
  const std::string_view account = cell_text(cells, columns.account);
  const std::string_view rate_text = cell_text(cells, columns.rate);
  const std::string_view total_text = cell_text(cells, columns.total);
  const std::string_view fringe_text = cell_text(cells, columns.fringe);
  const bool fringe_blank = fringe_text.empty() || is_dash_placeholder(fringe_text);

  // Comes before the description check so that blank rows and section titles are skipped, not
  // refused. Quantity and unit cells have no say in it.
  if (rate_text.empty() && total_text.empty() && fringe_blank) return IgnoredRow{};
  if (description.empty()) return RowRefusal::Description;
  // Runs before any number is read, so a subtotal row with an unreadable amount is still ignored.
  if (is_summary(description, rate_text.empty())) return IgnoredRow{};
  if (description.find('\0') != std::string_view::npos ||
      account.find('\0') != std::string_view::npos) {
    return RowRefusal::Description;
  }

  // Unset means an empty cell, which the later steps treat differently from a rate of 0.
  std::optional<std::uint64_t> rate;
  if (!rate_text.empty()) {
    rate = scaled(rate_text);
    if (!rate) return RowRefusal::Rate;
  }
  std::optional<std::uint64_t> total;
  if (!total_text.empty()) {
    total = scaled(total_text);
    if (!total) return RowRefusal::Total;
  }
  const auto quantity = factor(cell_text(cells, columns.quantity));
  if (!quantity) return RowRefusal::Quantity;
  const auto multiplier = factor(cell_text(cells, columns.multiplier));
  if (!multiplier) return RowRefusal::Multiplier;

  // Both factors are below 10^15, so their product fits 128 bits.
  const Int128 effective = round_half_up(static_cast<Int128>(*quantity) * *multiplier, 100);
  // The line stores the quantity in 32 bits. For 2.5 times 1.5 the effective value is 250 * 150 /
  // 100 = 375.
  if (effective > std::numeric_limits<std::uint32_t>::max()) return RowRefusal::QuantityTooLarge;
  const Int128 extended = rate ? round_half_up(effective * static_cast<Int128>(*rate), 100) : 0;

  // A "%" sign, or a percentage column, makes the fringe a percentage.
  std::optional<std::string_view> percentage_text;
  if (fringe_text.ends_with('%')) {
    percentage_text = fringe_text.substr(0, fringe_text.size() - 1);
  } else if (columns.fringe_is_percent && !fringe_blank) {
    percentage_text = fringe_text;
  }
  Int128 fringe = 0;
  std::optional<std::uint32_t> basis_points;
  if (percentage_text) {
    // A percentage in hundredths is already in basis points: "12.5" gives 1250. A lone "%" leaves
    // empty text, which `scaled` refuses.
    const auto points = scaled(text::trim_white_space(*percentage_text));
    if (!points || *points > full_percentage_basis_points) return RowRefusal::Percentage;
    if (!rate) return RowRefusal::PercentageNeedsRate;
    fringe = round_half_up(extended * static_cast<Int128>(*points), 10'000);
    // Quantity and rate limits still allow an extended amount near 4 * 10^22 cents, so a
    // percentage of it can exceed 64 bits.
    if (fringe > std::numeric_limits<std::int64_t>::max()) return RowRefusal::FringeTooLarge;
    basis_points = static_cast<std::uint32_t>(*points);
  } else if (!fringe_blank) {
    const auto amount = scaled(fringe_text);
    if (!amount) return RowRefusal::FringeAmount;
    fringe = static_cast<Int128>(*amount);
  }

  BudgetImportRow line{
      .account = std::string(account),
      .description = std::string(description),
      .fringe_cents = static_cast<std::int64_t>(fringe),
      .fringe_basis_points = basis_points,
  };
  // Prices the row as 1.00 times `base`, replacing the quantity and unit read from the cells.
  // `base` plus fringe is the stated total, already below 10^15, so these returns need no amount
  // check.
  const auto flat = [&](Int128 base, bool flattened) {
    line.quantity_hundredths = static_cast<std::uint32_t>(one_hundredths);
    line.rate_cents = static_cast<std::int64_t>(base);
    line.unit = BudgetUnit::Flat;
    line.flattened_total = flattened;
    return line;
  };

  if (!total) {
    // With neither rate nor total, only a fringe amount can have brought the row this far.
    if (!rate) return RowRefusal::FringeNeedsRateOrTotal;
  } else if (!rate || extended != static_cast<Int128>(*total)) {
    // The total is taken to include the fringe.
    const Int128 base = static_cast<Int128>(*total) - fringe;
    if (base < 0) return RowRefusal::FringeExceedsTotal;
    if (!rate) return flat(base, false);
    // For 3 at 100.00 with a fringe of 15.00, a total of 315.00 leaves 300.00, which matches, so
    // quantity and rate are kept.
    if (extended != base) {
      // A percentage fringe was computed from the extended amount, so a total that fits neither
      // way contradicts the row: at 10%, 350.00 leaves 320.00 against 300.00.
      if (basis_points) return RowRefusal::TotalDisagrees;
      return flat(base, true);
    }
  }
  // Paths without a rate have returned by now, so `rate` is set below.
  if (extended + fringe > max_budget_cents) return RowRefusal::AmountTooLarge;
  line.quantity_hundredths = static_cast<std::uint32_t>(effective);
  line.rate_cents = static_cast<std::int64_t>(*rate);
  line.unit = budget_unit(cell_text(cells, columns.unit));
  return line;
}

}  // namespace row

}  // namespace kelvo::parsers::budget_import
