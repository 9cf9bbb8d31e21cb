/*
 * Checks the budget sheets on two levels: cent amounts and formula texts directly, and workbooks
 * saved to bytes and read back, so that formulas, stored results, formats and print areas are seen
 * as the file holds them. Small cases call write_budget on a new workbook, where Budget is the
 * sheet at index 0. The linked cases go through project::export_workbook, where five other sheets
 * come first and Budget is at index 5. Sheet indexes, row numbers and cell references in the
 * expectations depend on that order and on the contents of the fixture.
 */
#include "export/xlsx/budget.hpp"

#include "export/project/export.hpp"
#include "export/testing/budget_fixture.hpp"
#include "export/testing/read_back.hpp"
#include "export/xlsx/finance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kelvo::exports::xlsx::budget {
namespace {

using testing::ReadBack;

constexpr std::string_view precision =
    "Parameter error: 'Budget value exceeds Excel's integer precision'.";

TEST(BudgetAmounts, RoundHalfAwayFromZeroAndRefuseWhatSpreadsheetsCannotHoldExactly) {
  // base and fringe are compared only when refused is false; the refused cases leave them at 0.
  struct Case {
    BudgetLine line;
    std::int64_t base;
    std::int64_t fringe;
    bool refused;
  };
  // Rounding: -1 x 150 / 100 is -1.5 and becomes -2, while -1.49 becomes -1; a base of -3 at 50%
  // gives -1.5, so a fringe of -2. Refusal looks at the undivided products too: 99'999'999'999 x
  // 10'000 stays within precision_bound, while 100'000'000'000 x 10'000 is 10^15, one above it. A
  // rate beyond the bound is refused even at quantity 0, where the product itself is 0.
  const Case cases[] = {
      {{.rate_cents = 125'000, .quantity_hundredths = 300, .fringe_basis_points = 1250},
       375'000,
       46'875,
       false},
      {{.rate_cents = -1, .quantity_hundredths = 150}, -2, 0, false},
      {{.rate_cents = -1, .quantity_hundredths = 149}, -1, 0, false},
      {{.rate_cents = -3, .quantity_hundredths = 100, .fringe_basis_points = 5000}, -3, -2, false},
      {{.rate_cents = 999'999'999'999'999, .quantity_hundredths = 100}, 0, 0, true},
      {{.rate_cents = -1'000'000'000'000'000, .quantity_hundredths = 0}, 0, 0, true},
      {{.rate_cents = 100'000'000'000, .quantity_hundredths = 100, .fringe_basis_points = 10'000},
       0,
       0,
       true},
      {{.rate_cents = 99'999'999'999, .quantity_hundredths = 100, .fringe_basis_points = 10'000},
       99'999'999'999,
       99'999'999'999,
       false},
  };
  for (const Case& c : cases) {
    const auto got = amounts(c.line);
    if (c.refused) {
      ASSERT_FALSE(got) << c.line.rate_cents;
      EXPECT_EQ(to_string(got.error()), precision);
      continue;
    }
    ASSERT_TRUE(got) << c.line.rate_cents;
    EXPECT_EQ(got->base_cents, c.base) << c.line.rate_cents << " x " << c.line.quantity_hundredths;
    EXPECT_EQ(got->fringe_cents, c.fringe) << c.line.rate_cents;
  }
}

TEST(BudgetAmounts, FormulaTextsScaleWithoutAFloatingProduct) {
  // The value is split into whole hundreds and a remainder, so only the small remainder product is
  // ever divided and rounded. With 1250.50 in D5 and 3 in C5: 125050 splits into 1250 and 50, 1250
  // x 300 + 50 x 300 / 100 is 375150, and the last division gives 3751.5. ABS and SIGN make a
  // negative value round away from zero like a positive one.
  EXPECT_EQ(scaled_product("ROUND(D5*100,0)", 100, "ROUND(C5*100,0)"),
            "SIGN(ROUND(D5*100,0))*(QUOTIENT(ABS(ROUND(D5*100,0)),100)*ROUND(C5*100,0)+"
            "ROUND(MOD(ABS(ROUND(D5*100,0)),100)*ROUND(C5*100,0)/100,0))/100");
  // EXACT compares case-sensitively, which keeps ids such as L1 and l1 apart; the double minus
  // turns its TRUE and FALSE into 1 and 0 for SUMPRODUCT. The ranges start at row 2, below the
  // header, and end at the row passed as 3.
  EXPECT_EQ(finance::matching_total("'Purchase Orders'", "E", 3, "K3", "D"),
            "ROUND(SUMPRODUCT(--EXACT('Purchase Orders'!E2:E3,K3),'Purchase Orders'!D2:D3),2)");
}

TEST(BudgetSheets, ATotalBeyondThePrecisionAddsNoBudgetSheet) {
  auto workbook = Workbook::create();
  ASSERT_TRUE(workbook);
  const std::vector<BudgetLine> lines{
      {.rate_cents = 600'000'000'000'000, .quantity_hundredths = 100},
      {.rate_cents = 600'000'000'000'000, .quantity_hundredths = 100}};
  const auto done = write_budget(*workbook, lines, nullptr, {});
  ASSERT_FALSE(done);
  EXPECT_EQ(to_string(done.error()), precision);
  // The refusal has to come before the first sheet is added, or the caller would be left with a
  // partly written budget.
  EXPECT_FALSE(workbook->sheet("Budget"));
}

// One expected cell. An empty formula means that the cell must hold plain text and no formula.
struct Expected {
  std::string_view ref;
  std::string_view formula;
  std::string_view value;  // the cached result or the text
};

// `sheet` is the zero-based position in the workbook and must exist, since it indexes the name
// list unchecked. The formula is compared for every entry, so an entry with an empty one also
// fails when the cell unexpectedly has a formula.
void expect_cells(ReadBack& back, std::size_t sheet, std::span<const Expected> cells) {
  const auto name = back.sheet_names()[sheet];
  auto read = back.cells(name);
  for (const Expected& c : cells) {
    EXPECT_EQ(back.formula(sheet, c.ref), c.formula) << name << "!" << c.ref;
    if (c.formula.empty()) {
      EXPECT_EQ(read[std::string(c.ref)].text, c.value) << name << "!" << c.ref;
    } else {
      EXPECT_EQ(back.value(sheet, c.ref), c.value) << name << "!" << c.ref;
    }
  }
}

TEST(BudgetSheets, WithoutAccountsOnlyTheThreeSheetsWithAPlaceholderRow) {
  // A null budget and a budget without accounts must give the same workbook.
  for (const bool has_budget : {false, true}) {
    auto workbook = Workbook::create();
    ASSERT_TRUE(workbook);
    const Budget empty;
    ASSERT_TRUE(write_budget(*workbook, {}, has_budget ? &empty : nullptr, {}));
    auto bytes = workbook->save();
    ASSERT_TRUE(bytes);
    ReadBack back(*bytes);
    EXPECT_EQ(back.sheet_names(),
              (std::vector<std::string>{"Budget", "Account Detail", "Fringes"}));
    // With no lines, row 2 of the other two sheets is the placeholder and row 3 their total, which
    // is why the links point at E3 and D3.
    const Expected top[] = {{"B2", "'Account Detail'!E3", "0"},
                            {"B3", "Fringes!D3", "0"},
                            {"B4", "ROUND(SUM(B2:B3),2)", "0"},
                            {"A4", "", "Total"}};
    expect_cells(back, 0, top);
    // In this mode the product is formed directly; the QUOTIENT split of scaled_product appears
    // only once the budget has accounts.
    const Expected detail[] = {{"E2", "ROUND(ROUND(C2*100,0)*ROUND(D2*100,0)/100,0)/100", "0"},
                               {"E3", "SUM(E2:E2)", "0"}};
    expect_cells(back, 1, detail);
    const Expected fringes[] = {{"B2", "'Account Detail'!E2", "0"},
                                {"D2", "ROUND(ROUND(B2*100,0)*ROUND(C2*10000,0)/10000,0)/100", "0"},
                                {"D3", "SUM(D2:D2)", "0"}};
    expect_cells(back, 2, fringes);
    EXPECT_EQ(back.number_format(1, "D2"), "#,##0.00");
    EXPECT_EQ(back.number_format(2, "C2"), "0.00%");
    // The placeholder leaves its quantity cell out altogether; the formulas count a missing cell
    // as zero.
    EXPECT_FALSE(back.cells("Account Detail").contains("C2"));
    EXPECT_EQ(back.defined_names()["_xlnm.Print_Area@0"], "Budget!$A$1:$B$4");
  }
}

TEST(BudgetSheets, AccountsWithoutLinesRunTheFinanceSheetsOverThePlaceholder) {
  Budget budget;
  budget.accounts = {{"a", {.code = "1", .name = "Above"}}};
  EvaluatedBudget evaluated;
  // The evaluated account carries the same id, "a", as the one in the budget.
  evaluated.accounts = {{"a", {}}};
  auto workbook = Workbook::create();
  ASSERT_TRUE(workbook);
  ASSERT_TRUE(write_budget(*workbook, {}, &budget, evaluated));
  auto bytes = workbook->save();
  ASSERT_TRUE(bytes);
  ReadBack back(*bytes);
  EXPECT_EQ(back.sheet_names(),
            (std::vector<std::string>{"Budget", "Account Detail", "Fringes", "Purchase Orders",
                                      "Payments", "Budget Variables", "Fringe Rates"}));
  const Expected detail[] = {
      {"E2", scaled_product("ROUND(D2*100,0)", 100, "ROUND(C2*100,0)"), "0"},
      {"F3", "SUM(F2:F2)", "0"},
      {"I3", "SUM(I2:I2)", "0"},
  };
  expect_cells(back, 1, detail);
  EXPECT_FALSE(back.cells("Account Detail").contains("F2"));
  // The account table starts at row 8 of the top sheet. Its lookup range ends at row 2, the
  // placeholder, and the total follows in row 9.
  const Expected top[] = {
      {"A8", "", "1"},
      {"C8", finance::matching_total("'Account Detail'", "A", 2, "A8", "F"), "0"},
      {"C9", "SUM(C8:C8)", "0"}};
  expect_cells(back, 0, top);
}

TEST(BudgetSheets, FullModeLinksQuantitiesRatesFringesOrdersAndDays) {
  const ProjectSnapshot snapshot = testing::linked_budget_snapshot();
  const auto bytes = project::export_workbook(snapshot, std::nullopt);
  ASSERT_TRUE(bytes) << project::to_string(bytes.error());
  ReadBack back(*bytes);
  const auto names = back.sheet_names();
  // The five sheets before Budget are skipped, so Account Detail is at index 6, Fringes at 7 and
  // Budget Days at 12 in the checks below.
  EXPECT_EQ(
      std::vector<std::string>(names.begin() + 5, names.end()),
      (std::vector<std::string>{"Budget", "Account Detail", "Fringes", "Purchase Orders",
                                "Payments", "Budget Variables", "Fringe Rates", "Budget Days"}));
  // Lines by account code byte order ("10" before "9"), then id: L1, L3, L2, L4, l1.
  const Expected detail[] = {
      {"K2", "", "L1"},
      {"C2", "ROUND(SUM('Budget Days'!F2:F4),2)", "3"},
      {"E2", scaled_product("ROUND(D2*100,0)", 100, "ROUND(C2*100,0)"), "3751.5"},
      {"C4", "ROUND(2+SUM('Budget Days'!F5:F6),2)", "4"},
      {"C6", "'Budget Variables'!B2", "1.5"},
      {"D6", scaled_product("ROUND(J6*100,0)", 100, "ROUND('Budget Variables'!B3*100,0)"),
       "416.66"},
      {"G2", finance::matching_total("'Purchase Orders'", "E", 3, "K2", "D"), "500"},
      {"H6", finance::matching_total("Payments", "E", 3, "K6", "D"), "1.05"},
  };
  // In the order above, L1 is row 2, L2 row 4 and l1 row 6. The rate in D6 is 333.33 x 1.25: 33333
  // splits into 333 and 33, 333 x 125 is 41625, 33 x 125 / 100 rounds to 41, and 41666 cents are
  // 416.66.
  expect_cells(back, 6, detail);
  auto cells = back.cells("Account Detail");
  EXPECT_EQ(cells["C5"].number, 4.0);
  // J6 keeps the rate before the variable multiplies it in D6; the row of L1 has no such cell.
  EXPECT_EQ(cells["J6"].number, 333.33);
  EXPECT_FALSE(cells.contains("J2"));
  EXPECT_EQ(back.formula(6, "F7"), "SUM(F2:F6)");
  // D2 is 3751.50 at 12.5%: 375150 splits by 10000 into 37 and 5150, 37 x 1250 is 46250, 5150 x
  // 1250 / 10000 rounds from 643.75 to 644, and 46894 cents are 468.94.
  const Expected fringes[] = {
      {"C2", "SUM('Fringe Rates'!B2)", "0.125"},
      {"C6", "SUM('Fringe Rates'!B2,'Fringe Rates'!B3)", "0.1583"},
      {"D2", scaled_product("ROUND(B2*100,0)", 10000, "ROUND(C2*10000,0)"), "468.94"},
  };
  expect_cells(back, 7, fringes);
  EXPECT_EQ(back.formula(7, "C3"), "");
  EXPECT_EQ(back.formula(7, "C5"), "");
  auto top = back.cells("Budget");
  EXPECT_EQ(top["A8"].text, "10");
  EXPECT_EQ(top["A9"].text, "9");
  EXPECT_EQ(top["A10"].text, "Total");
  auto payments = back.cells("Payments");
  EXPECT_EQ(payments["F2"].text, "PO-1");
  EXPECT_EQ(payments["G2"].text, "r1, r2, r3");
  EXPECT_FALSE(payments.contains("F3"));
  auto days = back.cells("Budget Days");
  // Rows 2 to 4 belong to L1 and rows 5 and 6 to L2, matching the ranges F2:F4 and F5:F6 in the
  // quantity formulas. If the order of the days changes, those ranges must change with it.
  EXPECT_EQ(days["C4"].text, "L1");
  EXPECT_EQ(days["C5"].text, "L2");
  EXPECT_EQ(days["E5"].text, "Prep");
  EXPECT_EQ(days["D6"].text, "2025-02-28");
  EXPECT_FALSE(days.contains("A7"));
  EXPECT_EQ(back.number_format(12, "F2"), "0.00");
}

TEST(BudgetSheets, TheAccountTableEndsOnTheContingencyOnlyAtARateAboveZero) {
  struct Case {
    std::string_view name;  // of the added variable; empty: none
    std::uint32_t hundredths;
    bool contingency;
  };
  // Spaces around the name are ignored, but a longer name that merely begins with the word does
  // not count. 1000 hundredths are 10.00 percent, shown as 0.1 in B11.
  const Case cases[] = {
      {"", 0, false},
      {"CONTINGENCY", 0, false},  // a rate of zero keeps the single total
      {"Contingency fund", 1000, false},
      {" Contingency ", 1000, true},
  };
  for (const Case& c : cases) {
    ProjectSnapshot snapshot = testing::linked_budget_snapshot();
    if (!c.name.empty()) {
      snapshot.budget.variables.emplace(
          "v3", BudgetVariable{.name = std::string(c.name), .hundredths = c.hundredths});
    }
    // Evaluated after the variable is added, so that the expected subtotal and the exported file
    // come from the same budget.
    const EvaluatedBudget evaluated = testing::evaluated(snapshot);
    const auto bytes = project::export_workbook(snapshot, std::nullopt);
    ASSERT_TRUE(bytes) << project::to_string(bytes.error());
    ReadBack back(*bytes);
    auto top = back.cells("Budget");
    if (!c.contingency) {
      EXPECT_EQ(top["A4"].text, "Total") << c.name;
      EXPECT_EQ(top["A10"].text, "Total") << c.name;
      EXPECT_FALSE(top.contains("A11")) << c.name;
      EXPECT_EQ(back.defined_names()["_xlnm.Print_Area@5"], "Budget!$A$1:$F$10") << c.name;
      continue;
    }
    // Half up on the estimate, as the summary and the printed budget round it.
    const std::int64_t subtotal = evaluated.totals.estimated_cents;
    // Adding half the divisor before the truncating division rounds half up for a subtotal that is
    // not negative: 12345 cents give 12'350'000 / 10'000 = 1235, from 1234.5.
    const std::int64_t contingency = (subtotal * 1000 + 5000) / 10'000;
    const Expected labels[] = {{"A4", "", "Subtotal"},
                               {"A10", "", "Subtotal"},
                               {"A11", "", "Contingency"},
                               {"A12", "", "Total"},
                               {"B11", "ROUND('Budget Variables'!B4*100,0)/10000", "0.1"}};
    expect_cells(back, 5, labels);
    struct Amount {
      std::string_view ref;
      std::string formula;
      std::int64_t cents;
    };
    const Amount amounts[] = {
        {"C10", "SUM(C8:C9)", subtotal},
        {"C11", scaled_product("ROUND(C10*100,0)", 10000, "ROUND(B11*10000,0)"), contingency},
        {"C12", "ROUND(C10+C11,2)", subtotal + contingency},
    };
    for (const Amount& a : amounts) {
      EXPECT_EQ(back.formula(5, a.ref), a.formula) << a.ref;
      // Compared as whole cents, because a decimal times 100 can land just beside the integer:
      // 1.15 * 100 is slightly below 115 in double precision.
      EXPECT_EQ(std::llround(std::stod(back.value(5, a.ref)) * 100), a.cents) << a.ref;
    }
    EXPECT_EQ(back.number_format(5, "B11"), "0.00%");
    EXPECT_EQ(back.defined_names()["_xlnm.Print_Area@5"], "Budget!$A$1:$F$12");
  }
}

}  // namespace
}  // namespace kelvo::exports::xlsx::budget
