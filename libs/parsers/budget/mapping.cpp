/*
 * Recognises a budget's header row and checks column mappings. detect() reduces each heading to
 * lower-case letters and digits, then looks up one column per role by exact keyword, and gives
 * nothing without a description and a rate or total. valid() tests any mapping, detected or not,
 * against a number of columns.
 */
#include "parsers/budget/mapping.hpp"

#include <algorithm>
#include <array>

namespace kelvo::parsers::budget_import {

namespace {

using Keywords = std::span<const std::string_view>;

// Keywords must be written in the form normalised_heading() returns, or they can never match. No
// word stands in two lists, so one heading cannot take two roles.
constexpr std::string_view description_keywords[] = {
    "description", "accountdescription", "linedescription", "itemname", "name",
    "item",        "lineitem",           "costname"};
constexpr std::string_view rate_keywords[] = {"rate", "unitcost", "unitprice"};
constexpr std::string_view unit_keywords[] = {"unit", "units", "uom", "unitofmeasure"};
constexpr std::string_view multiplier_keywords[] = {"multiplier", "x"};
constexpr std::string_view quantity_keywords[] = {"quantity", "qty", "amt"};
constexpr std::string_view total_keywords[] = {"total",     "estimatedtotal", "estimate",
                                               "estimated", "extendedamount", "budgettotal",
                                               "budgeted",  "subtotal",       "subt"};
constexpr std::string_view fringe_keywords[] = {"fringe",        "fringes",         "fringeamount",
                                                "fringetotal",   "fringecost",      "fringepct",
                                                "fringepercent", "fringepercentage"};
constexpr std::string_view account_keywords[] = {
    "accountcode", "accountnumber", "acctno", "account", "acct", "code", "id"};
constexpr std::string_view amount_keyword[] = {"amount"};

// The first heading equal to the earliest keyword that any heading equals:
// keyword order wins over heading order.
std::optional<std::uint32_t> search(const std::vector<std::string>& headings, Keywords keywords) {
  // With the headings "item" and "description" this returns 1, because "description" is the
  // earlier keyword.
  for (const std::string_view keyword : keywords) {
    const auto found = std::find(headings.begin(), headings.end(), keyword);
    if (found != headings.end()) return static_cast<std::uint32_t>(found - headings.begin());
  }
  return std::nullopt;
}

}  // namespace

// Spaces, punctuation and non-ASCII bytes are dropped, so "Unit Cost" gives "unitcost" and "%"
// gives an empty string.
std::string normalised_heading(std::string_view heading) {
  std::string out;
  for (const char c : heading) {
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += c;
    }
  }
  return out;
}

std::optional<BudgetColumns> BudgetColumns::detect(std::span<const std::string> cells) {
  if (cells.empty()) return std::nullopt;
  std::vector<std::string> headings;
  headings.reserve(cells.size());
  for (const std::string& cell : cells) headings.push_back(normalised_heading(cell));

  const auto description = search(headings, description_keywords);
  if (!description) return std::nullopt;
  BudgetColumns columns{.description = *description};
  columns.rate = search(headings, rate_keywords);
  columns.unit = search(headings, unit_keywords);
  columns.multiplier = search(headings, multiplier_keywords);
  columns.quantity = search(headings, quantity_keywords);
  // "amount" is a quantity beside a rate and a unit or X column, else a
  // total when nothing else is one.
  const auto amount = search(headings, amount_keyword);
  // Rate must be known by now, as must unit and multiplier. In "Description, Amount, Units, Rate"
  // the amount becomes the quantity.
  if (!columns.quantity && columns.rate && (columns.unit || columns.multiplier) && amount) {
    columns.quantity = amount;
  }
  columns.total = search(headings, total_keywords);
  // The last test keeps an amount already used as quantity from also becoming the total. In
  // "Description, Amount" it is the total.
  if (!columns.total && amount && columns.quantity != amount) columns.total = amount;
  columns.fringe = search(headings, fringe_keywords);
  if (!columns.rate && !columns.total) return std::nullopt;
  columns.account = search(headings, account_keywords);
  if (columns.fringe) {
    // Normalising removes the percent sign, so the original cell is searched. "fringep" covers the
    // pct and percent spellings.
    const std::string_view heading = cells[*columns.fringe];
    columns.fringe_is_percent = heading.find('%') != std::string_view::npos ||
                                headings[*columns.fringe].starts_with("fringep");
  }
  return columns;
}

bool BudgetColumns::valid(std::size_t column_count) const {
  if (!rate && !total) return false;
  // Positions count from 0, so with three columns 2 is the highest allowed.
  std::vector<std::uint32_t> positions{description};
  for (const auto& role : {account, quantity, unit, rate, total, multiplier, fringe}) {
    if (role) positions.push_back(*role);
  }
  if (std::any_of(positions.begin(), positions.end(),
                  [&](std::uint32_t p) { return p >= column_count; })) {
    return false;
  }
  // Sorting brings equal positions together, so comparing neighbours finds any column given to two
  // roles.
  std::sort(positions.begin(), positions.end());
  return std::adjacent_find(positions.begin(), positions.end()) == positions.end();
}

}  // namespace kelvo::parsers::budget_import
