/*
 * Exports rental requests built from a fixture snapshot and reads the bytes back as a spreadsheet,
 * so the checks see the cells, formulas and properties that reach the finished workbook. One test
 * pins the full layout, one the layout when a vendor filter leaves no gear, and one the refusal of
 * an oversized estimate. Cell references are fixed, so a row added to or removed from the sheet
 * shifts the positions expected below it.
 */
#include "export/xlsx/rental.hpp"

#include "core/reports/rental.hpp"
#include "export/testing/read_back.hpp"
#include "export/testing/rental_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::exports::xlsx::rental {
namespace {

using testing::ReadBack;

// Suits only snapshots that export without error: a failure aborts the whole test program, so a
// refusal has to be checked by calling export_rental_rfq directly.
ReadBack written(const ProjectSnapshot& snapshot, std::optional<std::string_view> vendor) {
  auto bytes = export_rental_rfq(snapshot, vendor, std::nullopt);
  if (!bytes) std::abort();
  return ReadBack(std::move(*bytes));
}

TEST(RentalWorkbook, GroupsItemsWithLiveEstimatesSubtotalsAndTheVendorsAsks) {
  ReadBack back = written(testing::rental_production().snapshot, std::nullopt);
  EXPECT_EQ(back.sheet_names(), std::vector<std::string>{"Rental RFQ"});
  auto cells = back.cells("Rental RFQ");
  struct Case {
    std::string_view ref;
    std::string_view text;
  };
  const Case texts[] = {{"A1", "Night Run"},
                        {"A2", "Harbour & Sons"},
                        {"A3", "USD"},
                        {"E4", "Estimate"},
                        {"A5", "Vendor unassigned \u00b7 Props"},
                        {"A6", "Vase"},
                        {"A7", "Subtotal"},
                        {"A9", "ACME \u00b7 Props"},
                        {"A10", "Dolly"},
                        {"A12", "Subtotal"},
                        {"A14", "Grand total"},
                        {"A15", "1 unpriced items are excluded from estimates."},
                        {"A16", "Delivery location, date, and time"},
                        {"A19", "Quote number and validity"}};
  for (const Case& c : texts) EXPECT_EQ(cells[std::string(c.ref)].text, c.text) << c.ref;
  EXPECT_EQ(cells["C6"].number, 2.0);
  // The vase has no daily rate, and its cell is absent rather than zero; F10 is absent because
  // that column is left for the vendor's quote.
  EXPECT_FALSE(cells.contains("D6"));
  EXPECT_FALSE(cells.contains("F10"));
  struct Formula {
    std::string_view ref;
    std::string_view text;
    std::string_view cached;
    std::string_view type;  // "str" for a text result
  };
  // With D6 empty, COUNT finds fewer than three numbers and the estimate becomes an empty text,
  // which SUM skips to give 0. The priced rows add up as 7503 + 1.05 = 7504.05. The grand total
  // names the two subtotals, since one range over E would count the items twice.
  const Formula formulas[] = {
      {"E6", "IF(COUNT(B6:D6)=3,B6*C6*D6,\"\")", "", "str"},
      {"E7", "SUM(E6:E6)", "0", ""},
      {"E10", "IF(COUNT(B10:D10)=3,B10*C10*D10,\"\")", "7503", ""},
      {"E11", "IF(COUNT(B11:D11)=3,B11*C11*D11,\"\")", "1.05", ""},
      {"E12", "SUM(E10:E11)", "7504.05", ""},
      {"E14", "SUM(E7,E12)", "7504.05", ""},
  };
  for (const Formula& f : formulas) {
    EXPECT_EQ(back.formula(0, f.ref), f.text) << f.ref;
    EXPECT_EQ(back.value(0, f.ref), f.cached) << f.ref;
    EXPECT_EQ(back.attribute(0, "//c[@r='" + std::string(f.ref) + "']", "t"), f.type) << f.ref;
  }
  EXPECT_EQ(back.number_format(0, "D10"), "#,##0.00");
  EXPECT_EQ(back.number_format(0, "E14"), "#,##0.00");
  EXPECT_EQ(back.defined_names()["_xlnm.Print_Area@0"], "'Rental RFQ'!$A$1:$F$19");
  EXPECT_EQ(back.defined_names()["_xlnm.Print_Titles@0"], "'Rental RFQ'!$1:$4");
  const std::string core = back.part("docProps/core.xml");
  EXPECT_NE(core.find("<dc:title>Rental request for quote</dc:title>"), std::string::npos);
  EXPECT_NE(core.find("<dc:creator>Kelvo</dc:creator>"), std::string::npos);
  EXPECT_NE(core.find(">1980-01-01T00:00:00Z</dcterms:created>"), std::string::npos) << core;
}

TEST(RentalWorkbook, FiltersThatMatchNothingStillAskTheVendor) {
  ReadBack back = written(testing::rental_production().snapshot, "Nobody");
  auto cells = back.cells("Rental RFQ");
  EXPECT_EQ(cells["A5"].text, "No gear matches the requested filters.");
  EXPECT_EQ(cells["A6"].text, "Grand total");
  // Without groups there is no subtotal to name, hence SUM(0). The note on unpriced items is
  // absent too, which puts the four asks in rows 7 to 10.
  EXPECT_EQ(back.formula(0, "E6"), "SUM(0)");
  EXPECT_EQ(back.value(0, "E6"), "0");
  EXPECT_EQ(cells["A7"].text, "Delivery location, date, and time");
  EXPECT_EQ(cells["A10"].text, "Quote number and validity");
  EXPECT_FALSE(cells.contains("A11"));
  EXPECT_EQ(back.defined_names()["_xlnm.Print_Area@0"], "'Rental RFQ'!$A$1:$F$10");
}

TEST(RentalWorkbook, AnEstimatePastTheAmountRangeIsTheReportsSentence) {
  auto p = testing::rental_production();
  // Two days at this rate come to 1,200,000,000,000,000 cents for a single unit.
  p.terms(R"({"gear_rentals":{)"
          R"("element:e1":{"vendor":null,"daily_rate_cents":600000000000000,"rental_days":2}}})");
  const auto refused = export_rental_rfq(p.snapshot, std::nullopt, std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(to_string(refused.error()),
            "Parameter error: 'A gear rental estimate exceeds the supported amount.'.");
}

}  // namespace
}  // namespace kelvo::exports::xlsx::rental
