/*
 * Writes the budget's finance sheets and adds the money columns to "Account Detail" and the
 * account table to "Budget". Amounts flow by formula: orders and payments are matched to lines by
 * line ID, lines to accounts by account code, and accounts are added up into the total. Each
 * formula also carries the evaluated amount as its cached result. Column letters and row numbers
 * are spelled out in the formulas, so moving a column on one sheet means changing the formulas on
 * others. Sheet calls count rows from zero, formulas from one.
 */
#include "export/xlsx/finance.hpp"

#include "export/xlsx/cells.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kelvo::exports::xlsx::budget::finance {
namespace {

// Row 1 is the header, so three entries end at row 4. An empty table gives row 2, which keeps a
// range such as E2:E2 below the header instead of running back into it.
std::uint32_t last_data_row(std::size_t count) {
  return static_cast<std::uint32_t>(std::max<std::size_t>(count, 1)) + 1;
}

// A row of cells, each a text, a number or a formula, and its format.
using Value = std::variant<std::string_view, double, Formula>;
// Holds its text as a view and its format as a pointer, so the strings and formats it refers to
// must live until write_row has run.
struct Cell {
  Value value;
  const Format* format = nullptr;
};

Status write_row(Sheet& sheet, std::uint32_t row, std::uint32_t first_column,
                 std::span<const Cell> cells) {
  // Stands in for a null format, so a cell can leave its format out.
  static const Format plain = {};
  for (std::uint32_t i = 0; i < cells.size(); ++i) {
    const Format& format = cells[i].format == nullptr ? plain : *cells[i].format;
    const std::uint32_t column = first_column + i;
    // The type held by the value picks the sheet call. The last branch takes whatever is neither
    // text nor number, so a new alternative in Value would land in the formula call.
    const Status done = std::visit(
        [&](const auto& value) -> Status {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string_view>) {
            return sheet.string(row, column, value, format);
          } else if constexpr (std::is_same_v<T, double>) {
            return sheet.number(row, column, value, format);
          } else {
            return sheet.formula(row, column, value, format);
          }
        },
        cells[i].value);
    // Stops at the first failed cell; the cells before it are already on the sheet.
    if (!done) return done;
  }
  return {};
}

// Goes from line to account to code. If either lookup finds nothing the code is empty, so an order
// or payment with a dangling line ID is still listed, only without an account.
std::string_view account_code(const Budget& budget, const std::string& line_id) {
  const auto line = budget.lines.find(line_id);
  if (line == budget.lines.end()) return {};
  const auto account = budget.accounts.find(line->second.account_id);
  return account == budget.accounts.end() ? std::string_view() : account->second.code;
}

Result<Sheet> sheet_with_headers(Workbook& workbook, std::string_view name,
                                 std::span<const Column> columns) {
  auto added = workbook.add_sheet(name);
  if (!added) return added;
  if (auto done = headers(*added, columns); !done) return std::unexpected(done.error());
  return added;
}

// The amount must stay in column D and the line ID in column E: the committed formulas on "Account
// Detail" read these two columns by letter.
Status purchase_orders(Workbook& workbook, const Budget& budget, const MoneyFormats& formats) {
  static constexpr std::array<Column, 5> columns{
      {{"Account", 14}, {"Number", 14}, {"Vendor", 28}, {"Amount", 16}, {"Line ID", 22}}};
  auto sheet = sheet_with_headers(workbook, "Purchase Orders", columns);
  if (!sheet) return std::unexpected(sheet.error());
  // Index 0 holds the headers, so the first entry goes to index 1, which formulas call row 2.
  std::uint32_t row = 1;
  for (const auto& [id, order] : budget.purchase_orders) {
    const std::array<Cell, 5> cells{{{account_code(budget, order.line_id), &formats.text},
                                     {std::string_view(order.number), &formats.text},
                                     {std::string_view(order.vendor), &formats.text},
                                     {currency(order.amount_cents), &formats.money},
                                     {std::string_view(order.line_id), &formats.text}}};
    if (auto done = write_row(*sheet, row++, 0, cells); !done) return done;
  }
  return {};
}

// As with the orders, the actual formulas read the amount from column D and the line ID from
// column E.
Status payments(Workbook& workbook, const Budget& budget, const MoneyFormats& formats) {
  static constexpr std::array<Column, 7> columns{{{"Account", 14},
                                                  {"Date", 14},
                                                  {"Description", 28},
                                                  {"Amount", 16},
                                                  {"Line ID", 22},
                                                  {"Purchase order", 16},
                                                  {"Receipts", 24}}};
  auto sheet = sheet_with_headers(workbook, "Payments", columns);
  if (!sheet) return std::unexpected(sheet.error());
  std::uint32_t row = 1;
  for (const auto& [id, payment] : budget.payments) {
    const std::string date = text_form(payment.date);
    std::string receipts;
    for (const std::string& asset : payment.receipt_asset_ids) {
      if (!receipts.empty()) receipts += ", ";
      receipts += asset;
    }
    // Only the first five of the seven columns go through write_row; the purchase order may have
    // to stay blank and is written on its own below.
    const std::array<Cell, 5> cells{{{account_code(budget, payment.line_id), &formats.text},
                                     {std::string_view(date), &formats.text},
                                     {std::string_view(payment.description), &formats.text},
                                     {currency(payment.amount_cents), &formats.money},
                                     {std::string_view(payment.line_id), &formats.text}}};
    if (auto done = write_row(*sheet, row, 0, cells); !done) return done;
    if (payment.purchase_order_id) {
      // The sheet shows the order's number, not its ID. An ID that matches no order leaves the
      // cell unwritten and the payment is kept.
      if (const auto order = budget.purchase_orders.find(*payment.purchase_order_id);
          order != budget.purchase_orders.end()) {
        if (auto done = sheet->string(row, 5, order->second.number, formats.text); !done) {
          return done;
        }
      }
    }
    if (auto done = sheet->string(row, 6, receipts, formats.text); !done) return done;
    ++row;
  }
  return {};
}

Status variables(Workbook& workbook, const Budget& budget, const MoneyFormats& formats) {
  static constexpr std::array<Column, 2> columns{{{"Variable", 24}, {"Value", 16}}};
  auto sheet = sheet_with_headers(workbook, "Budget Variables", columns);
  if (!sheet) return std::unexpected(sheet.error());
  std::uint32_t row = 1;
  // Rows follow the map's order. The contingency formula refers to a variable by its row here, so
  // a change of order or a skipped entry must be matched in the row numbers it uses.
  for (const auto& [id, variable] : budget.variables) {
    // The value is shown as a plain number, 750 hundredths as 7.5; the contingency formula
    // multiplies it by 100 to get the 750 back.
    const std::array<Cell, 2> cells{
        {{std::string_view(variable.name), &formats.text}, {variable.hundredths / 100.0}}};
    if (auto done = write_row(*sheet, row++, 0, cells); !done) return done;
  }
  return {};
}

Status fringe_rates(Workbook& workbook, const Budget& budget, const MoneyFormats& formats) {
  static constexpr std::array<Column, 2> columns{{{"Fringe", 24}, {"Rate", 16}}};
  auto sheet = sheet_with_headers(workbook, "Fringe Rates", columns);
  if (!sheet) return std::unexpected(sheet.error());
  std::uint32_t row = 1;
  for (const auto& [id, fringe] : budget.fringes) {
    // Stored as a fraction for the percent format: 1850 basis points become 0.185, shown as a
    // percentage.
    const std::array<Cell, 2> cells{{{std::string_view(fringe.name), &formats.text},
                                     {fringe.basis_points / 10'000.0, &formats.percent}}};
    if (auto done = write_row(*sheet, row++, 0, cells); !done) return done;
  }
  return {};
}

// The estimated, committed, actual and variance cells of `totals`, in
// columns named from `first` on.
std::array<Cell, 4> money_sums(char first, std::uint32_t first_row, std::uint32_t last_row,
                               const CostTotals& totals, const Format& format) {
  // The order must match the sheets' four money columns, since a total is placed by its position
  // here.
  const std::array<std::int64_t, 4> cents{totals.estimated_cents, totals.committed_cents,
                                          totals.actual_cents, totals.variance_cents};
  std::array<Cell, 4> cells;
  for (std::size_t i = 0; i < cents.size(); ++i) {
    // Counts on from a single letter, so 'F' gives F, G, H and I; `first` can be no later than
    // 'W'.
    const std::string column(1, static_cast<char>(first + i));
    cells[i] = {sum(column, first_row, last_row, currency(cents[i])), &format};
  }
  return cells;
}

// Fills columns F to K of a sheet that it looks up by name and does not add. Column E here and
// column D on "Fringes" must already use the same row for the same line, because the estimate adds
// the two by row number alone.
Status account_detail(Workbook& workbook, const Budget& budget, const EvaluatedBudget& evaluated,
                      std::uint32_t total_row, const MoneyFormats& formats) {
  auto sheet = workbook.sheet("Account Detail");
  if (!sheet) return std::unexpected(sheet.error());
  static constexpr std::array<std::string_view, 6> titles{"Estimated", "Committed", "Actual",
                                                          "Variance",  "Base rate", "Line ID"};
  const Format header_format = header();
  for (std::uint32_t i = 0; i < titles.size(); ++i) {
    if (auto done = sheet->column_width(5 + i, 16); !done) return done;
    if (auto done = sheet->string(0, 5 + i, titles[i], header_format); !done) return done;
  }
  // The last rows of the two tables that the matching formulas search, taken from the same maps
  // that filled them.
  const std::uint32_t orders = last_data_row(budget.purchase_orders.size());
  const std::uint32_t paid = last_data_row(budget.payments.size());
  // The row as formulas name it; the sheet calls below use r - 1.
  std::uint32_t r = 2;
  for (const auto& entry : ordered_lines(budget)) {
    const auto& [id, line] = entry.get();
    const auto found = evaluated.lines.find(id);
    // A line without an evaluation gets default totals as cached results; its formulas are the
    // same as for the others.
    const CostTotals totals = found == evaluated.lines.end() ? CostTotals{} : found->second.totals;
    const std::string key = fmt::format("K{}", r);
    // For r = 2 the estimate is E2 plus Fringes!D2, committed and actual add up the rows whose
    // line ID equals K2, and the variance is F2 - H2. Committed money does not enter the variance.
    const std::array<Cell, 4> cells{{
        {formula(fmt::format("ROUND(SUM(E{0},Fringes!D{0}),2)", r),
                 currency(totals.estimated_cents)),
         &formats.money},
        {formula(matching_total("'Purchase Orders'", "E", orders, key, "D"),
                 currency(totals.committed_cents)),
         &formats.money},
        {formula(matching_total("Payments", "E", paid, key, "D"), currency(totals.actual_cents)),
         &formats.money},
        {formula(fmt::format("ROUND(F{0}-H{0},2)", r), currency(totals.variance_cents)),
         &formats.money},
    }};
    if (auto done = write_row(*sheet, r - 1, 5, cells); !done) return done;
    // Index 10 is column K, the cell that the two matching formulas of this row compare with, so
    // it must hold the exact line ID.
    if (auto done = sheet->string(r - 1, 10, id, formats.text); !done) return done;
    ++r;
  }
  // With four lines in rows 2 to 5, total_row is index 5, the total stands in row 6 and the sums
  // run from F2 to F5. The caller's total_row must therefore be the index right below the last
  // line.
  const std::uint32_t t = total_row + 1;
  const auto sums = money_sums('F', 2, t - 1, evaluated.totals, formats.total_money);
  if (auto done = write_row(*sheet, total_row, 5, sums); !done) return done;
  return setup_unfiltered(*sheet, {.columns = 11, .last_row = total_row});
}

// Places the account table under whatever stands in the first rows of "Budget". Each account's
// amounts are drawn from "Account Detail" by account code, so a change to a line there carries
// through to the account and the total.
Status account_table(Workbook& workbook, const Budget& budget, const EvaluatedBudget& evaluated,
                     std::uint32_t lines_last_row, const std::optional<Contingency>& contingency,
                     const MoneyFormats& formats) {
  auto sheet = workbook.sheet("Budget");
  if (!sheet) return std::unexpected(sheet.error());
  static constexpr std::array<Column, 6> columns{{{"Account", 16},
                                                  {"Name", 28},
                                                  {"Estimated", 16},
                                                  {"Committed", 16},
                                                  {"Actual", 16},
                                                  {"Variance", 16}}};
  const Format header_format = header();
  for (std::uint32_t i = 0; i < columns.size(); ++i) {
    if (auto done = sheet->column_width(i, columns[i].width); !done) return done;
    // Index 6 is row 7, which is why the accounts start at row 8 and their sums name row 8 as the
    // first.
    if (auto done = sheet->string(6, i, columns[i].title, header_format); !done) return done;
  }
  std::vector<BudgetEntry<BudgetAccount>> accounts(budget.accounts.begin(), budget.accounts.end());
  // Sorts references, not accounts, by code. Being stable, it leaves accounts with equal codes in
  // the map's order, so repeated exports list them alike.
  std::ranges::stable_sort(
      accounts, {}, [](const auto& entry) { return std::string_view(entry.get().second.code); });
  std::uint32_t r = 8;
  for (const auto& entry : accounts) {
    const auto& [id, account] = entry.get();
    const auto found = evaluated.accounts.find(id);
    const CostTotals totals = found == evaluated.accounts.end() ? CostTotals{} : found->second;
    const std::string key = fmt::format("A{}", r);
    // Adds up one column of "Account Detail" over the lines whose column A equals this row's code
    // in column A.
    const auto matching = [&](std::string_view column, std::int64_t cents) {
      return Cell{formula(matching_total("'Account Detail'", "A", lines_last_row, key, column),
                          currency(cents)),
                  &formats.money};
    };
    const std::array<Cell, 6> cells{{
        {std::string_view(account.code), &formats.text},
        {std::string_view(account.name), &formats.text},
        matching("F", totals.estimated_cents),
        matching("G", totals.committed_cents),
        matching("H", totals.actual_cents),
        {formula(fmt::format("ROUND(C{0}-E{0},2)", r), currency(totals.variance_cents)),
         &formats.money},
    }};
    if (auto done = write_row(*sheet, r - 1, 0, cells); !done) return done;
    ++r;
  }
  // Right below the last account: with two accounts in rows 8 and 9, r ends at 10 and the total
  // goes to index 9. With none, the range 8 to 7 is empty and sum writes SUM(0).
  const std::uint32_t total_row = r - 1;
  if (auto done = sheet->string(total_row, 0, subtotal_label(contingency), formats.total_money);
      !done) {
    return done;
  }
  const auto sums = money_sums('C', 8, r - 1, evaluated.totals, formats.total_money);
  if (auto done = write_row(*sheet, total_row, 2, sums); !done) return done;
  std::uint32_t last_row = total_row;
  if (contingency) {
    if (auto done = write_contingency(*sheet, total_row, *contingency, formats); !done) return done;
    // The contingency and the final total take two more rows, which the page setup has to include.
    last_row += 2;
  }
  return setup_unfiltered(*sheet, {.columns = 6, .last_row = last_row});
}

}  // namespace

// For "Payments", key E, last row 4, criteria K2 and sum D this gives
// ROUND(SUMPRODUCT(--EXACT(Payments!E2:E4,K2),Payments!D2:D4),2). EXACT compares with case and
// without wildcards, unlike SUMIF, and the double minus turns its truth values into ones and
// zeros. The caller must put quotes around a sheet name that contains a space.
std::string matching_total(std::string_view sheet, std::string_view key, std::uint32_t last,
                           std::string_view criteria, std::string_view sum) {
  return fmt::format("ROUND(SUMPRODUCT(--EXACT({0}!{1}2:{1}{2},{3}),{0}!{4}2:{4}{2}),2)", sheet,
                     key, last, criteria, sum);
}

// Needs "Account Detail" and "Budget" to exist already, as the last two steps only look them up.
// The first four steps add one sheet each, so their order is the order of those sheets.
Status write(Workbook& workbook, const Budget& budget, const EvaluatedBudget& evaluated,
             std::uint32_t total_row, const std::optional<Contingency>& contingency) {
  const MoneyFormats formats;
  if (auto done = purchase_orders(workbook, budget, formats); !done) return done;
  if (auto done = payments(workbook, budget, formats); !done) return done;
  if (auto done = variables(workbook, budget, formats); !done) return done;
  if (auto done = fringe_rates(workbook, budget, formats); !done) return done;
  if (auto done = account_detail(workbook, budget, evaluated, total_row, formats); !done) {
    return done;
  }
  // The total's index, counted from zero, equals the last line's row number, counted from one, so
  // the same value serves as the end of the matching ranges.
  return account_table(workbook, budget, evaluated, total_row, contingency, formats);
}

// Lists the dated quantities behind each evaluated line, one row for each day, in the line order
// that "Account Detail" also uses. The cells are plain values without formulas.
Status write_days(Workbook& workbook, const Budget& budget, const BudgetMap<EvaluatedLine>& lines) {
  static constexpr std::array<Column, 6> columns{{{"Account", 14},
                                                  {"Description", 32},
                                                  {"Line ID", 22},
                                                  {"Date", 14},
                                                  {"Phase", 12},
                                                  {"Quantity", 12}}};
  auto sheet = sheet_with_headers(workbook, "Budget Days", columns);
  if (!sheet) return std::unexpected(sheet.error());
  const MoneyFormats formats;
  const Format quantity = with_number_format({}, "0.00");
  // Raised before each write, so it skips the header and ends as the index of the last row
  // written. Without any days it stays 0, and the page setup covers the header alone.
  std::uint32_t row = 0;
  for (const auto& entry : ordered_lines(budget)) {
    const auto& [id, line] = entry.get();
    const auto found = lines.find(id);
    // A line without an evaluation has no days to list and takes up no row.
    if (found == lines.end()) continue;
    for (const BudgetDay& day : found->second.day_breakdown) {
      const std::string date = text_form(day.date);
      const std::array<Cell, 6> cells{{
          {account_code(budget, id), &formats.text},
          {std::string_view(line.description), &formats.text},
          {std::string_view(id), &formats.text},
          {std::string_view(date), &formats.text},
          {day.kind == BudgetDayKind::Shoot ? "Shoot" : "Prep", &formats.text},
          {day.quantity_hundredths / 100.0, &quantity},
      }};
      if (auto done = write_row(*sheet, ++row, 0, cells); !done) return done;
    }
  }
  return setup_unfiltered(*sheet, {.columns = 6, .last_row = row});
}

}  // namespace kelvo::exports::xlsx::budget::finance
