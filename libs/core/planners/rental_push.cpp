/*
 * Turns selected rental gear into budget line edits for one account. The report's rows are indexed
 * by id, then each selected id is looked up, checked and priced in turn, and its edit joins a
 * single Batch. The first failure returns its error and drops the edits gathered so far.
 */
#include "core/planners/rental_push.hpp"

#include "core/budget/line.hpp"
#include "core/json/json.hpp"

#include <fmt/format.h>

#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace kelvo::rental_push {
namespace {

using reports::rental::RentalError;
using reports::rental::RentalGear;
using reports::rental::Result;

// The largest count whose hundredfold still fits a line's 32-bit quantity.
constexpr std::uint64_t max_budget_quantity = std::numeric_limits<std::uint32_t>::max() / 100;
constexpr std::uint32_t hundredths = 100;

// Dereferences the rental days, so the caller must already have checked that they are set.
std::string line_description(const RentalGear& row) {
  std::string out =
      fmt::format("{} · {} × {} rental days", row.name, row.quantity, *row.rental.rental_days);
  if (const auto vendor = reports::rental::trimmed_vendor(row.rental)) {
    out += fmt::format(" · {}", *vendor);
  }
  return out;
}

// One line edit for the row, or the first rule it breaks.
Result<Command> line_for(const Budget& budget, const RentalGear& row, std::string_view account_id) {
  if (!row.rental.daily_rate_cents || !row.rental.rental_days) {
    return std::unexpected(RentalError::Unpriced);
  }
  // The amount itself is not used; the call is made for the errors it can report.
  if (const auto estimate = reports::rental::estimate_cents(row); !estimate) {
    return std::unexpected(estimate.error());
  }
  std::uint64_t units = 0;
  // The product is checked in 64 bits before it is narrowed. 21474836 × 2 gives 42949672, exactly
  // the limit, and its hundredfold, 4294967200, still fits 32 bits.
  if (__builtin_mul_overflow(row.quantity, std::uint64_t{*row.rental.rental_days}, &units) ||
      units > max_budget_quantity) {
    return std::unexpected(RentalError::QuantityLimit);
  }
  // The id is derived from account and gear alone, so a second push of the same pair finds the
  // first line. The JSON array quotes both parts, which keeps their boundary unambiguous whatever
  // characters they hold.
  std::string line_id =
      "gear-rental:" + json::to_text(std::vector<std::string>{std::string(account_id), row.id});
  if (budget.lines.contains(line_id)) return std::unexpected(RentalError::DuplicateLine);
  BudgetLine line{
      .account_id = std::string(account_id),
      .description = line_description(row),
      .quantity_hundredths = static_cast<std::uint32_t>(units) * hundredths,
      .rate_cents = *row.rental.daily_rate_cents,
      .fringe_enabled = false,
      .unit = BudgetUnit::Days,
  };
  return command::EditBudget{.edit = budget_edit::Line{{std::move(line_id), std::move(line)}}};
}

}  // namespace

reports::rental::Result<Command> push_to_budget(const ProjectSnapshot& snapshot,
                                                std::span<const std::string> gear_ids,
                                                std::string_view account_id) {
  const Budget& budget = snapshot.budget;
  if (!budget.accounts.contains(std::string(account_id))) {
    return std::unexpected(RentalError::UnknownAccount);
  }
  std::map<std::string, RentalGear, std::less<>> rows;
  for (RentalGear& row : reports::rental::list(snapshot)) {
    // The id is copied out first because the row that holds it is moved in the next call.
    std::string id = row.id;
    rows.emplace(std::move(id), std::move(row));
  }
  command::Batch batch;
  for (const std::string& gear_id : gear_ids) {
    const auto row = rows.find(gear_id);
    if (row == rows.end()) return std::unexpected(RentalError::GearNotFound);
    auto line = line_for(budget, row->second, account_id);
    if (!line) return std::unexpected(line.error());
    batch.commands.push_back(std::move(*line));
  }
  return batch;
}

}  // namespace kelvo::rental_push
