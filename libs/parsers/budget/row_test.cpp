/*
 * Checks the row reader from its parts up to whole rows: number text, unit words, then complete
 * rows priced, flattened, ignored or refused. Most row cases go through `describe`, which turns
 * any outcome into one line of text, so a single table can hold prices and refusal sentences side
 * by side. The last test compares a full record, because `describe` leaves out the account,
 * description, row and sheet.
 */
#include "parsers/budget/row.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo::parsers::budget_import {
namespace {

// Calls `scaled` directly, without the trimming that `parse_line` does first. That is why "  $7"
// gives none here, though the same cell in a row would read as 700.
TEST(BudgetScaledNumber, ReadsDollarsAndHundredths) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> scaled;
  };
  // The largest accepted value is 9,999,999,999,999.99, one hundredth under the limit, and leading
  // zeros do not change it. One more hundredth, 10,000,000,000,000, is refused, as is a far longer
  // number that would overflow 64 bits if it were accumulated in full. "5." and ".75" show that
  // either side of the dot may be empty, while "." shows that both may not.
  constexpr Case cases[] = {
      {"$1,234.5", 123450},
      {"$ 12", 1200},
      {".75", 75},
      {"0", 0},
      {"5.", 500},
      {"2.05", 205},
      {"12,000", 1200000},
      {"1,234,567", 123456700},
      {"9,999,999,999,999.99", 999999999999999},
      {"0009999999999999.99", 999999999999999},
      {"10,000,000,000,000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"1234,567", std::nullopt},
      {"1,23", std::nullopt},
      {"1,,234", std::nullopt},
      {",123", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"1 234", std::nullopt},
      {"5e3", std::nullopt},
      {"2.345", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"$$7 ", 700},
      {"  $7", std::nullopt},
      {"$ $7", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(row::scaled(c.text), c.scaled) << "text: " << c.text;
  }
}

TEST(BudgetUnitWord, NamesTheFourUnits) {
  struct Case {
    std::string_view text;
    std::optional<BudgetUnit> unit;
  };
  // "flat  rate" with two spaces and "Day(s)" stay unknown: words are matched whole, with only the
  // case of A to Z ignored.
  constexpr Case cases[] = {
      {"Weeks", BudgetUnit::Weeks},    {"D", BudgetUnit::Days},  {"Flat Rate", BudgetUnit::Flat},
      {"ALLOWANCE", BudgetUnit::Flat}, {"ea", BudgetUnit::Each}, {"Day(s)", std::nullopt},
      {"flat  rate", std::nullopt},    {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(row::budget_unit(c.text), c.unit) << "text: " << c.text;
  }
}

// Description, account, quantity, unit, rate, total, multiplier, fringe.
const BudgetColumns all_columns{.description = 0,
                                .account = 1,
                                .quantity = 2,
                                .unit = 3,
                                .rate = 4,
                                .total = 5,
                                .multiplier = 6,
                                .fringe = 7};

// "-" stands for an unset unit or basis points, which keeps a fringe amount ("bp -") apart from a
// percentage. " flattened" appears only when a stated total replaced quantity and rate.
std::string describe(const RowOutcome& outcome) {
  if (std::holds_alternative<IgnoredRow>(outcome)) return "ignored";
  // A refusal becomes its user sentence, so the table checks both the reason and the wording.
  if (const auto* refusal = std::get_if<RowRefusal>(&outcome))
    return std::string(to_string(*refusal));
  const auto& r = std::get<BudgetImportRow>(outcome);
  return "qty " + std::to_string(r.quantity_hundredths) + " rate " + std::to_string(r.rate_cents) +
         " fringe " + std::to_string(r.fringe_cents) + " bp " +
         (r.fringe_basis_points ? std::to_string(*r.fringe_basis_points) : "-") + " unit " +
         (r.unit ? std::string(json::to_text(*r.unit)) : "-") +
         (r.flattened_total ? " flattened" : "");
}

// This layout does not mark the fringe column as a percentage, so here only a "%" sign makes a
// fringe one.
TEST(BudgetRowReading, PricesFlattensIgnoresOrRefusesEachRow) {
  struct Case {
    std::vector<std::string> cells;  // in all_columns order
    std::string outcome;
  };
  // The "Line" cases price 3 at 100.00, or 300.00, against different totals. 300 matches, and 315
  // matches once the fringe of 15 is taken off. 350 without a fringe becomes one flat 35000, and
  // 350 with 10% is refused, since 330 is the total that fits. "Allowance" has no rate, so 500
  // less 50 becomes a flat 45000 without the flattened mark. In "Fringe big" both the fringe and
  // the amount are too large, and the fringe is reported because it is checked first.
  const Case cases[] = {
      {{"Anything", "", "", "", "", "", "", ""}, "ignored"},
      {{"Dash", "", "", "", "", "", "", "-"}, "ignored"},
      {{"Em dash", "", "", "", "", "", "", "\xE2\x80\x94"}, "ignored"},
      {{"Grip", "2100", "2", "Weeks", "$1,200.00", "", "", ""},
       "qty 200 rate 120000 fringe 0 bp - unit \"Weeks\""},
      {{"Grip", "", "2.5", "", "10", "", "1.5", ""}, "qty 375 rate 1000 fringe 0 bp - unit -"},
      {{"Grip", "", "0.333", "", "10", "", "", ""},
       "Enter a non-negative quantity with up to two decimal places."},
      {{"Tiny", "", "1", "", "0.01", "", "0.5", ""}, "qty 50 rate 1 fringe 0 bp - unit -"},
      {{"Line", "", "3", "", "100", "300", "", ""}, "qty 300 rate 10000 fringe 0 bp - unit -"},
      {{"Line", "", "3", "", "100", "315", "", "15"}, "qty 300 rate 10000 fringe 1500 bp - unit -"},
      {{"Line", "", "3", "", "100", "350", "", ""},
       "qty 100 rate 35000 fringe 0 bp - unit \"Flat\" flattened"},
      {{"Line", "", "3", "Days", "100", "350", "", "10%"},
       "The stated total disagrees with the quantity, rate and percentage fringe."},
      {{"Line", "", "3", "Days", "100", "330", "", "10%"},
       "qty 300 rate 10000 fringe 3000 bp 1000 unit \"Days\""},
      {{"Allowance", "", "", "", "", "500", "", "50"},
       "qty 100 rate 45000 fringe 5000 bp - unit \"Flat\""},
      {{"Allowance", "", "", "", "", "500", "", "600"}, "A fringe amount cannot exceed the total."},
      {{"Pct", "", "", "", "", "500", "", "10%"}, "A fringe percentage needs a quantity and rate."},
      {{"Pct", "", "", "", "100", "", "", "12.5 %"},
       "qty 100 rate 10000 fringe 1250 bp 1250 unit -"},
      {{"Pct", "", "", "", "100", "", "", "%"}, "Enter a fringe percentage between 0% and 100%."},
      {{"Pct", "", "", "", "100", "", "", "100.01%"},
       "Enter a fringe percentage between 0% and 100%."},
      {{"Pct", "", "", "", "100", "", "", "100%"},
       "qty 100 rate 10000 fringe 10000 bp 10000 unit -"},
      {{"Fringe only", "", "", "", "", "", "", "15"}, "A fringe amount needs a rate or total."},
      {{"Fringe", "", "", "", "100", "", "", "abc"},
       "Enter a fringe amount in dollars or a percentage with a % sign."},
      {{"Grand Total", "", "", "", "100", "", "", ""}, "ignored"},
      {{"SUBTOTAL", "", "", "", "100", "", "", ""}, "ignored"},
      {{"Account Total for 1100", "", "", "", "100", "", "", ""}, "ignored"},
      {{"Total Labor", "", "", "", "", "900", "", ""}, "ignored"},
      {{"Labor Total", "", "", "", "", "900", "", ""}, "ignored"},
      {{"Total Labor", "", "", "", "9", "", "", ""}, "qty 100 rate 900 fringe 0 bp - unit -"},
      {{"Totals", "", "", "", "9", "", "", ""}, "qty 100 rate 900 fringe 0 bp - unit -"},
      {{"", "", "", "", "9", "", "", ""},
       "Each priced row needs a description and valid account text."},
      {{"Bad",
        std::string("1\0"
                    "0",
                    3),
        "", "", "9", "", "", ""},
       "Each priced row needs a description and valid account text."},
      {{"Neg", "", "", "", "-50", "", "", ""},
       "Enter a non-negative rate in dollars with up to two decimal places."},
      {{"Exp", "", "", "", "1e3", "", "", ""},
       "Enter a non-negative rate in dollars with up to two decimal places."},
      {{"Space", "", "", "", "$ 50", "", "", ""}, "qty 100 rate 5000 fringe 0 bp - unit -"},
      {{"Tot", "", "", "", "", "1.234", "", ""},
       "Enter a non-negative total in dollars with up to two decimal places."},
      {{"Mul", "", "", "", "5", "", "x", ""},
       "Enter a non-negative multiplier with up to two decimal places."},
      {{"Unit", "", "", "Day(s)", "5", "", "", ""}, "qty 100 rate 500 fringe 0 bp - unit -"},
      // 10^13 x 10^13 hundredths: the product needs 128 bits before the check.
      {{"Huge", "", "9,999,999,999,999", "", "1", "", "9,999,999,999,999", ""},
       "The effective quantity is too large."},
      {{"Big", "", "42,949,672.95", "", "1", "", "", ""},
       "qty 4294967295 rate 100 fringe 0 bp - unit -"},
      {{"Big", "", "42,949,672.96", "", "1", "", "", ""}, "The effective quantity is too large."},
      {{"Big", "", "1,000", "", "9,999,999,999,999", "", "", ""},
       "The extended budget amount is too large."},
      {{"Fringe big", "", "10,000,000", "", "9,999,999,999,999", "", "", "100%"},
       "The fringe amount is too large."},
  };
  for (const Case& c : cases) {
    std::string row;
    // Brackets show where each cell starts and ends, so empty cells can be counted in the message.
    for (const std::string& cell : c.cells) row += "[" + cell + "]";
    EXPECT_EQ(describe(row::parse_line(c.cells, all_columns)), c.outcome) << "row: " << row;
  }
}

TEST(BudgetRowReading, KeepsTrimmedTextAndReadsShortRowsAsEmpty) {
  // The rate sits at position 5, beyond the end of the first row below, and the fringe column is a
  // percentage without needing a "%" sign.
  const BudgetColumns columns{
      .description = 0, .account = 1, .rate = 5, .fringe = 2, .fringe_is_percent = true};
  // Three cells only, so position 5 reads as empty. The fringe "12.5" still keeps the row from
  // being ignored, and as a percentage it has no rate to apply to.
  const std::vector<std::string> cells = {"  Gaffer ", " 2100", "12.5"};
  EXPECT_EQ(describe(row::parse_line(cells, columns)),
            "A fringe percentage needs a quantity and rate.")
      << "the rate cell is missing from the short row";
  // The same row with its rate present: 12.5% of 80.00 is 8000 * 1250 / 10000 = 1000 cents. There
  // is no quantity or multiplier column, so the quantity is 100 hundredths.
  const std::vector<std::string> priced = {"  Gaffer ", " 2100", "12.5", "", "", "80"};
  const RowOutcome outcome = row::parse_line(priced, columns);
  // Stops the test on any other outcome, as `std::get` below would throw.
  ASSERT_TRUE(std::holds_alternative<BudgetImportRow>(outcome)) << describe(outcome);
  // Fields not named here must keep their defaults: row 0 and no sheet, which the table reader
  // sets later, no unit, and not flattened.
  EXPECT_EQ(std::get<BudgetImportRow>(outcome), (BudgetImportRow{.account = "2100",
                                                                 .description = "Gaffer",
                                                                 .quantity_hundredths = 100,
                                                                 .rate_cents = 8000,
                                                                 .fringe_cents = 1000,
                                                                 .fringe_basis_points = 1250}));
}

}  // namespace
}  // namespace kelvo::parsers::budget_import
