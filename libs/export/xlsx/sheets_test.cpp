/*
 * Exports whole workbooks to bytes, reads them back through ReadBack and checks sheet names,
 * cells, formulas, stored results and number formats. Two tests start from a ProjectSnapshot, the
 * middle one hands ready ProjectRows to export_with_budget. The numbers given to formula, value
 * and number_format are zero-based sheet positions, so they depend on the sheet order the first
 * test pins: 1 is Shot list, 3 is Crew, 4 is Breakdown.
 */
#include "export/xlsx/sheets.hpp"

#include "core/testing/json.hpp"
#include "export/project/export.hpp"
#include "export/testing/read_back.hpp"
#include "export/xlsx/export.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::exports::xlsx {
namespace {

using testing::ReadBack;

TEST(ProjectWorkbook, EmptyProjectHasEverySheetWithHeaderAndTotalRows) {
  const ProjectSnapshot empty;
  const auto bytes = project::export_workbook(empty, std::nullopt);
  ASSERT_TRUE(bytes) << project::to_string(bytes.error());
  ReadBack back(*bytes);
  EXPECT_EQ(back.sheet_names(),
            (std::vector<std::string>{"Stripboard", "Shot list", "DOOD", "Crew", "Breakdown",
                                      "Budget", "Account Detail", "Fringes"}));
  auto shots = back.cells("Shot list");
  // With no data rows the total sits right under the header in row 2 and has no range to cover, so
  // the formula is SUM(0).
  EXPECT_EQ(back.formula(1, "C2"), "SUM(0)");
  EXPECT_EQ(back.formula(1, "I2"), "SUM(0)");
  EXPECT_EQ(shots["G2"].text, "Total setup");
  auto crew = back.cells("Crew");
  EXPECT_EQ(crew["E1"].text, "Call");
  EXPECT_EQ(crew["D2"].text, "First call");
  // A minimum over no calls would be 0, which a time format shows as midnight; the formula yields
  // an empty text instead.
  EXPECT_EQ(back.formula(3, "E2"), "\"\"");
  EXPECT_EQ(back.cells("DOOD")["B3"].text, "Working");
  EXPECT_EQ(back.formula(2, "D3"), "SUM(0)");
  EXPECT_EQ(back.cells("Stripboard")["F2"].text, "Total");
  EXPECT_EQ(back.formula(4, "D2"), "SUM(0)");
}

TEST(ProjectWorkbook, ShotCrewAndBreakdownRowsWithTheirTotals) {
  const ShootDay day{.day_num = 4};
  Scene scene;
  // The leading zeros survive only while the scene number is written as text.
  scene.script.number = "007";
  const Shot wide{.code = "A", .lens_mm = 50, .setup_minutes = 10};
  const Shot uncoded{.setup_minutes = 5,
                     .captured_at = OffsetDateTime{*Date::from_calendar(2025, 3, 14),
                                                   *Time::from_hms_nano(9, 5, 7, 0),
                                                   *UtcOffset::from_hms(-7, 0, 0)}};
  Element packed{.category = "Props", .name = "Lamp"};
  packed.metadata = json::testing::parsed(R"({"packed": true})");
  Element texty{.category = "Props", .name = "Rug"};
  // Only a JSON boolean gives a packed cell: true is written to F2, the string "yes" leaves F3
  // absent.
  texty.metadata = json::testing::parsed(R"({"packed": "yes"})");
  const Tag two{.quantity = 2, .notes = "=SUM(A1)"};
  // The rows point at the locals above, which must outlive the export. The second shot has no day,
  // hence no cell A3.
  const ProjectRows rows{
      .shots = {{.day = 4, .scene = &scene, .shot = &wide, .subject = "Hero"},
                {.scene = &scene, .shot = &uncoded, .lens = "Zoom"}},
      .crew = {{.call = *Time::from_hms_nano(7, 0, 0, 0), .department = "Camera", .name = "Cy"},
               {.call = *Time::from_hms_nano(6, 30, 0, 0), .department = "Sound", .name = "Di"}},
      .breakdown = {{.scene = &scene, .element = &packed, .tag = &two},
                    {.scene = &scene, .element = &texty, .tag = &two}},
      .crew_day = &day};
  const auto bytes = export_with_budget(rows, {}, {});
  ASSERT_TRUE(bytes) << to_string(bytes.error());
  ReadBack back(*bytes);
  auto shots = back.cells("Shot list");
  EXPECT_EQ(shots["B2"].text, "007");
  EXPECT_EQ(shots["F2"].text, "50mm");
  EXPECT_EQ(shots["F3"].text, "Zoom");
  EXPECT_EQ(shots["J3"].text, "2025-03-14 9:05:07.0 -07:00:00");
  EXPECT_FALSE(shots.contains("A3"));
  EXPECT_EQ(back.formula(1, "C4"), "COUNTA(C2:C3)");
  EXPECT_EQ(back.value(1, "C4"), "1");  // the empty code is not counted
  EXPECT_EQ(back.number_format(1, "C4"), "0 \"shots\"");
  EXPECT_EQ(back.value(1, "I4"), "15");
  auto crew = back.cells("Crew");
  EXPECT_EQ(crew["E1"].text, "Day 4 call");
  EXPECT_EQ(back.formula(3, "E4"), "MIN(E2:E3)");
  // The earlier call, 6:30, as a fraction of a day: 6.5 / 24.
  EXPECT_EQ(back.value(3, "E4"), "0.2708333333333333");
  EXPECT_EQ(back.number_format(3, "E4"), "h:mm AM/PM");
  auto breakdown = back.cells("Breakdown");
  EXPECT_EQ(breakdown["E2"].text, "=SUM(A1)");
  EXPECT_EQ(back.formula(4, "E2"), "");
  EXPECT_EQ(breakdown["F2"].kind, parsers::xlsx::CellKind::Boolean);
  EXPECT_FALSE(breakdown.contains("F3"));
  EXPECT_EQ(back.formula(4, "D4"), "SUM(D2:D3)");
  // Both rows share one tag with quantity 2, and each row counts it: 2 + 2.
  EXPECT_EQ(back.value(4, "D4"), "4");
}

TEST(ProjectWorkbook, BudgetThatDoesNotEvaluateFailsTheWholeWorkbook) {
  ProjectSnapshot s;
  // Two accounts with the same code are enough to make the budget fail, and the caller then gets
  // the error and no bytes.
  s.budget.accounts = {{"a", {.code = "10"}}, {"b", {.code = "10"}}};
  const auto bytes = project::export_workbook(s, std::nullopt);
  ASSERT_FALSE(bytes);
  EXPECT_TRUE(std::holds_alternative<BudgetError>(bytes.error()));
}

}  // namespace
}  // namespace kelvo::exports::xlsx
