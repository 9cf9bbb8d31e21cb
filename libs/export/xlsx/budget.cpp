/*
 * Writes the "Budget", "Account Detail" and "Fringes" sheets as linked formulas, each stored with
 * a cached result worked out here in whole cents. write_budget totals the lines first, then a
 * Writer adds the sheets, which share one layout: line i is on spreadsheet row i + 2 and the total
 * on the row after the last line. A budget with accounts turns on full mode, where cells also
 * refer to the variable, fringe and day sheets that the finance functions write afterwards.
 * Formulas and C++ arithmetic must round alike, or a cached value changes once the spreadsheet
 * recalculates.
 */
#include "export/xlsx/budget.hpp"

#include "core/budget/money.hpp"
#include "core/text/decimal.hpp"
#include "export/xlsx/cells.hpp"
#include "export/xlsx/contingency.hpp"
#include "export/xlsx/finance.hpp"

#include <fmt/format.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace kelvo::exports::xlsx::budget {
namespace {

// Both ends of the range are allowed. Callers test 128-bit values with this before narrowing them
// to 64 bits.
bool within(Int128 value) { return value >= -precision_bound && value <= precision_bound; }

// Half away from zero, as the spreadsheet's ROUND.
Int128 rounded(Int128 product, Int128 divisor) {
  // Integer division cuts towards zero, so the half is added to the magnitude and the sign put
  // back: -150 over 100 becomes (150 + 50) / 100 = 2, then -2. The divisor must be positive.
  const Int128 magnitude = product < 0 ? -product : product;
  const Int128 quotient = (magnitude + divisor / 2) / divisor;
  return product < 0 ? -quotient : quotient;
}

// Cents throughout. `lines` runs parallel to the budget lines, and the sheets read it by the same
// index.
struct Totals {
  std::vector<Amounts> lines = {};
  std::int64_t base = 0;
  std::int64_t fringe = 0;
  std::int64_t grand = 0;
};

// Stops at the first line whose amounts do not fit and passes its error on.
Result<Totals> totals_of(std::span<const BudgetLine> lines) {
  Totals totals;
  // Summed in 128 bits so that the running totals cannot wrap before the check after the loop.
  Int128 base = 0;
  Int128 fringe = 0;
  Int128 grand = 0;
  for (const BudgetLine& line : lines) {
    auto amount = amounts(line);
    if (!amount) return std::unexpected(amount.error());
    totals.lines.push_back(*amount);
    base += amount->base_cents;
    fringe += amount->fringe_cents;
    grand += Int128{amount->base_cents} + amount->fringe_cents;
  }
  // The grand total needs its own check: base and fringe can each be within the bound while their
  // sum is not.
  if (!within(base) || !within(fringe) || !within(grand)) {
    return std::unexpected(precision_error());
  }
  totals.base = static_cast<std::int64_t>(base);
  totals.fringe = static_cast<std::int64_t>(fringe);
  totals.grand = static_cast<std::int64_t>(grand);
  return totals;
}

// What full mode reads beside the lines: each line's record and
// evaluation, and the rows of the variables and fringes on their sheets.
struct Full {
  // Held by reference and read by the initialisers below, so it must stay declared before them,
  // and the budget must outlive this object.
  const Budget& budget;
  const EvaluatedBudget& evaluated;
  std::vector<BudgetEntry<kelvo::BudgetLine>> ordered = ordered_lines(budget);
  std::map<std::string_view, std::uint32_t> variable_rows = finance::rows(budget.variables);
  std::map<std::string_view, std::uint32_t> fringe_rows = finance::rows(budget.fringes);

  [[nodiscard]] const EvaluatedLine* evaluation(const std::string& id) const {
    const auto found = evaluated.lines.find(id);
    return found == evaluated.lines.end() ? nullptr : &found->second;
  }
};

// Holds references to the totals, full-mode data and contingency of write_budget, so it must not
// outlive that call. In its methods `i` is a line index, `r` the spreadsheet row counted from 1,
// and `r - 1` the row counted from 0 that the cell calls take.
struct Writer {
  Workbook& workbook;
  std::span<const BudgetLine> lines;  // one placeholder when the budget has none
  bool placeholder = false;
  const Totals& totals;
  const std::optional<Full>& full;
  const std::optional<Contingency>& contingency;
  MoneyFormats formats = {};
  // The next unused row of 'Budget Days', counted from 1 below the header. quantity moves it on,
  // so the ranges are right only if that sheet lists the days in the same line order.
  std::uint32_t next_day_row = 2;

  [[nodiscard]] std::uint32_t n() const { return static_cast<std::uint32_t>(lines.size()); }

  // Matches by position, so in full mode the lines given must be in the order of ordered_lines.
  // Null in plain mode and for the placeholder.
  [[nodiscard]] const kelvo::BudgetLine* record(std::uint32_t i) const {
    if (!full || placeholder || i >= full->ordered.size()) return nullptr;
    return &full->ordered[i].get().second;
  }
  [[nodiscard]] const EvaluatedLine* evaluation(std::uint32_t i) const {
    if (record(i) == nullptr) return nullptr;
    return full->evaluation(full->ordered[i].get().first);
  }

  Status top_sheet() {
    auto added = workbook.add_sheet("Budget");
    if (!added) return std::unexpected(added.error());
    Sheet& sheet = *added;
    static constexpr std::array<Column, 2> columns{{{"Top sheet", 28}, {"Amount", 16}}};
    if (auto done = headers(sheet, columns); !done) return done;
    // The total row of the two detail sheets: three lines fill rows 2 to 4 and the total is on row
    // 5. The formulas name sheets that are added later.
    const std::uint32_t t = n() + 2;
    using Row = std::tuple<std::string_view, Formula, Format>;
    const std::array<Row, 3> rows{{
        {"Account detail", formula(fmt::format("'Account Detail'!E{}", t), currency(totals.base)),
         formats.money},
        {"Fringes", formula(fmt::format("Fringes!D{}", t), currency(totals.fringe)), formats.money},
        {subtotal_label(contingency), formula("ROUND(SUM(B2:B3),2)", currency(totals.grand)),
         formats.total_money},
    }};
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
      const auto& [label, value, format] = rows[i];
      if (auto done = sheet.string(i + 1, 0, label, format); !done) return done;
      if (auto done = sheet.formula(i + 1, 1, value, format); !done) return done;
    }
    if (full) return {};
    return setup_unfiltered(sheet, {.columns = 2, .last_row = 3});
  }

  // Dated days come first, then a quantity variable; an empty formula tells quantity_cell to write
  // a plain number. Call it once per line, in row order, because it claims rows on the day sheet.
  [[nodiscard]] Formula quantity(std::uint32_t i) {
    const BudgetLine& line = lines[i];
    const double cached = line.quantity_hundredths / 100.0;
    const kelvo::BudgetLine* own = record(i);
    if (const EvaluatedLine* evaluated = evaluation(i);
        evaluated != nullptr && !evaluated->day_breakdown.empty()) {
      std::uint64_t entries = 0;
      for (const BudgetDay& day : evaluated->day_breakdown) entries += day.quantity_hundredths;
      std::string adjust;
      if (entries != evaluated->quantity_hundredths) {
        // Converted before subtracting because the unsigned difference would wrap when the days
        // exceed the quantity. Days of 3.00 against an evaluated 3.50 put "0.5+" before the SUM;
        // against 2.50 they put "-0.5+".
        const auto difference =
            static_cast<double>(evaluated->quantity_hundredths) - static_cast<double>(entries);
        adjust = text::shortest_decimal(difference / 100.0) + "+";
      }
      // Three days starting at row 2 give F2:F4 and leave row 5 for the next line.
      const std::uint32_t first = next_day_row;
      next_day_row += static_cast<std::uint32_t>(evaluated->day_breakdown.size());
      return formula(
          fmt::format("ROUND({}SUM('Budget Days'!F{}:F{}),2)", adjust, first, next_day_row - 1),
          cached);
    }
    // A locked or schedule-linked line keeps its evaluated number even when it names a variable,
    // so changing the variable on the sheet does not move it.
    if (own != nullptr && !own->locked && !own->schedule_link && own->quantity_variable_id) {
      if (const auto row = full->variable_rows.find(*own->quantity_variable_id);
          row != full->variable_rows.end()) {
        return formula(fmt::format("'Budget Variables'!B{}", row->second), cached);
      }
    }
    return {};
  }

  Status account_detail() {
    auto added = workbook.add_sheet("Account Detail");
    if (!added) return std::unexpected(added.error());
    Sheet& sheet = *added;
    static constexpr std::array<Column, 5> columns{
        {{"Account", 14}, {"Description", 32}, {"Quantity", 12}, {"Rate", 14}, {"Amount", 16}}};
    if (auto done = headers(sheet, columns); !done) return done;
    for (std::uint32_t i = 0; i < n(); ++i) {
      const BudgetLine& line = lines[i];
      const std::uint32_t r = i + 2;
      if (auto done = sheet.string(r - 1, 0, line.account_code, formats.text); !done) return done;
      if (auto done = sheet.string(r - 1, 1, line.description, formats.text); !done) return done;
      // The placeholder row gets no quantity and a blank rate; its amount formula still works, as
      // empty cells count as zero.
      if (placeholder) {
        if (auto done = sheet.blank(r - 1, 3, formats.money); !done) return done;
      } else {
        if (auto done = quantity_cell(sheet, i, r); !done) return done;
        if (auto done = rate_cell(sheet, i, r); !done) return done;
      }
      // Quantity and rate are first brought back to whole hundredths, which removes binary
      // fractions. In the plain form 1.50 at 333.33 is 150 * 33333 / 100 = 49999.5, rounded to
      // 50000 cents, or 500.00, just as amounts computes it.
      const std::string text =
          full ? scaled_product(fmt::format("ROUND(D{}*100,0)", r), 100,
                                fmt::format("ROUND(C{}*100,0)", r))
               : fmt::format("ROUND(ROUND(C{0}*100,0)*ROUND(D{0}*100,0)/100,0)/100", r);
      if (auto done = sheet.formula(r - 1, 4, formula(text, currency(totals.lines[i].base_cents)),
                                    formats.money);
          !done) {
        return done;
      }
    }
    if (auto done = write_total(sheet, n() + 1, 4, sum("E", 2, n() + 1, currency(totals.base)),
                                formats.total_money);
        !done) {
      return done;
    }
    if (full) return {};
    return setup_unfiltered(sheet, {.columns = 5, .last_row = n() + 1});
  }

  Status quantity_cell(Sheet& sheet, std::uint32_t i, std::uint32_t r) {
    // Taken once and kept, since a second call would claim the same days again.
    const Formula value = quantity(i);
    if (value.text.empty()) return sheet.number(r - 1, 2, lines[i].quantity_hundredths / 100.0);
    return sheet.formula(r - 1, 2, value);
  }

  Status rate_cell(Sheet& sheet, std::uint32_t i, std::uint32_t r) {
    const double cached = currency(lines[i].rate_cents);
    if (const kelvo::BudgetLine* own = record(i);
        own != nullptr && own->rate_multiplier_variable_id) {
      if (const auto row = full->variable_rows.find(*own->rate_multiplier_variable_id);
          row != full->variable_rows.end()) {
        // Column J keeps the rate before the multiplier, and column D is computed from it. A rate
        // of 333.33 with a multiplier of 1.25 gives 41666.25 cents, shown as 416.66.
        if (auto done = sheet.number(r - 1, 9, currency(own->rate_cents), formats.money); !done) {
          return done;
        }
        const std::string text =
            scaled_product(fmt::format("ROUND(J{}*100,0)", r), 100,
                           fmt::format("ROUND('Budget Variables'!B{}*100,0)", row->second));
        return sheet.formula(r - 1, 3, formula(text, cached), formats.money);
      }
    }
    // Without a multiplier, or when its variable has no row, the evaluated rate is written as a
    // number.
    return sheet.number(r - 1, 3, cached, formats.money);
  }

  // The fringe ids that price the line, when they come from the sheet.
  [[nodiscard]] const std::vector<std::string>* fringe_ids(std::uint32_t i) const {
    const kelvo::BudgetLine* own = record(i);
    if (own == nullptr || !own->fringe_enabled) return nullptr;
    const std::vector<std::string>* ids = nullptr;
    // A list on the line replaces the account's even when it is empty; an empty list then means no
    // formula, and null is returned.
    if (own->fringe_ids) {
      ids = &*own->fringe_ids;
    } else if (const auto account = full->budget.accounts.find(own->account_id);
               account != full->budget.accounts.end()) {
      ids = &account->second.fringe_ids;
    }
    return ids == nullptr || ids->empty() ? nullptr : ids;
  }

  Status fringe_rate_cell(Sheet& sheet, std::uint32_t i, std::uint32_t r) {
    if (placeholder) return sheet.blank(r - 1, 2, formats.percent);
    // Basis points to a fraction: 1250 becomes 0.125. This is also the cached result when the cell
    // sums several fringe rates.
    const double rate = lines[i].fringe_basis_points / 10'000.0;
    const std::vector<std::string>* ids = fringe_ids(i);
    if (ids == nullptr) return sheet.number(r - 1, 2, rate, formats.percent);
    std::string refs;
    for (const std::string& id : *ids) {
      if (!refs.empty()) refs += ",";
      const auto row = full->fringe_rows.find(id);
      refs += fmt::format("'Fringe Rates'!B{}", row == full->fringe_rows.end() ? 0 : row->second);
    }
    return sheet.formula(r - 1, 2, formula(fmt::format("SUM({})", refs), rate), formats.percent);
  }

  Status fringes() {
    auto added = workbook.add_sheet("Fringes");
    if (!added) return std::unexpected(added.error());
    Sheet& sheet = *added;
    static constexpr std::array<Column, 4> columns{
        {{"Account", 14}, {"Base", 16}, {"Fringe rate", 14}, {"Amount", 16}}};
    if (auto done = headers(sheet, columns); !done) return done;
    for (std::uint32_t i = 0; i < n(); ++i) {
      const std::uint32_t r = i + 2;
      const Amounts& amount = totals.lines[i];
      if (auto done = sheet.string(r - 1, 0, lines[i].account_code, formats.text); !done) {
        return done;
      }
      // Refers to the same row number on Account Detail, so both sheets must list the lines in the
      // same order.
      if (auto done = sheet.formula(
              r - 1, 1,
              formula(fmt::format("'Account Detail'!E{}", r), currency(amount.base_cents)),
              formats.money);
          !done) {
        return done;
      }
      if (auto done = fringe_rate_cell(sheet, i, r); !done) return done;
      // The rate goes back to whole basis points, so the divisor is 10,000 here where the quantity
      // used 100.
      const std::string text =
          full ? scaled_product(fmt::format("ROUND(B{}*100,0)", r), 10'000,
                                fmt::format("ROUND(C{}*10000,0)", r))
               : fmt::format("ROUND(ROUND(B{0}*100,0)*ROUND(C{0}*10000,0)/10000,0)/100", r);
      if (auto done =
              sheet.formula(r - 1, 3, formula(text, currency(amount.fringe_cents)), formats.money);
          !done) {
        return done;
      }
    }
    if (auto done = write_total(sheet, n() + 1, 3, sum("D", 2, n() + 1, currency(totals.fringe)),
                                formats.total_money);
        !done) {
      return done;
    }
    return setup_unfiltered(sheet, {.columns = 4, .last_row = n() + 1});
  }
};

}  // namespace

WorkbookError precision_error() {
  return parameter_error("Budget value exceeds Excel's integer precision");
}

// The products are checked as well as the rate, because the plain formulas form the same products
// inside the spreadsheet.
Result<Amounts> amounts(const BudgetLine& line) {
  const Int128 rate = line.rate_cents;
  if (!within(rate)) return std::unexpected(precision_error());
  const Int128 product = rate * line.quantity_hundredths;
  if (!within(product)) return std::unexpected(precision_error());
  const Int128 base = rounded(product, 100);
  // Fringe is taken on the rounded base, as the Fringes sheet does: a base of 50000 cents at 1250
  // basis points gives 6250.
  const Int128 fringe_product = base * line.fringe_basis_points;
  if (!within(fringe_product)) return std::unexpected(precision_error());
  return Amounts{.base_cents = static_cast<std::int64_t>(base),
                 .fringe_cents = static_cast<std::int64_t>(rounded(fringe_product, 10'000))};
}

// Builds value * factor / divisor, rounded half away from zero, then divided by 100 for currency,
// without forming the full product. Whole multiples of the divisor are exact, so rounding the
// remainder is enough: 125050 by 300 over 100 is 1250 * 300 + ROUND(50 * 300 / 100), or 375150,
// which gives 3751.50. Both arguments must be expressions for whole numbers, and they are repeated
// in the text.
std::string scaled_product(std::string_view value, std::uint32_t divisor, std::string_view factor) {
  return fmt::format(
      "SIGN({0})*(QUOTIENT(ABS({0}),{1})*{2}+ROUND(MOD(ABS({0}),{1})*{2}/{1},0))/100", value,
      divisor, factor);
}

Status write_budget(Workbook& workbook, std::span<const BudgetLine> lines, const Budget* budget,
                    const EvaluatedBudget& evaluated) {
  // Static because the span below points at it. An empty budget thus still gets one row, and the
  // SUM ranges cover at least row 2.
  static constexpr std::array<BudgetLine, 1> placeholder{};
  const bool empty = lines.empty();
  const std::span<const BudgetLine> rows = empty ? std::span(placeholder) : lines;
  // Done before any sheet is added, so a budget that is too large fails with the workbook
  // untouched.
  const auto totals = totals_of(rows);
  if (!totals) return std::unexpected(totals.error());
  std::optional<Full> full;
  std::optional<Contingency> contingency;
  // A budget without accounts is written in the plain layout, as if none had been given.
  if (budget != nullptr && !budget->accounts.empty()) {
    full.emplace(Full{.budget = *budget, .evaluated = evaluated});
    auto found = contingency_of(*budget, evaluated);
    if (!found) return std::unexpected(found.error());
    contingency = *found;
  }
  Writer writer{.workbook = workbook,
                .lines = rows,
                .placeholder = empty,
                .totals = *totals,
                .full = full,
                .contingency = contingency};
  if (auto done = writer.top_sheet(); !done) return done;
  // Must run before the day-row test at the end, since this is the step that counts the day rows.
  if (auto done = writer.account_detail(); !done) return done;
  if (auto done = writer.fringes(); !done) return done;
  if (!full) return {};
  if (auto done = finance::write(workbook, *budget, evaluated, writer.n() + 1, contingency);
      !done) {
    return done;
  }
  // Still at its starting value means that no quantity formula refers to the day sheet, so it is
  // left out.
  if (writer.next_day_row == 2) return {};
  return finance::write_days(workbook, *budget, evaluated.lines);
}

}  // namespace kelvo::exports::xlsx::budget
