// Opens our workbooks in LibreOffice with recalculation on load forced on,
// and checks that every formula computes the result we stored beside it.
#include "core/budget/summary/summary.hpp"
#include "export/project/export.hpp"
#include "export/testing/budget_fixture.hpp"
#include "export/testing/read_back.hpp"
#include "export/testing/rental_fixture.hpp"
#include "export/xlsx/budget.hpp"
#include "export/xlsx/export.hpp"
#include "export/xlsx/rental.hpp"
#include "export/xlsx/workbook.hpp"
#include "pdf/testing/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kelvo::exports::xlsx {
namespace {

using testing::ReadBack;

// Without OOXMLRecalcMode 0 LibreOffice shows the stored results and a
// wrong cached value would pass.
constexpr std::string_view recalculating_profile = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)";

// The workbook LibreOffice makes of `bytes` read as a file of `kind`
// ("xlsx", or "csv" through its default text import).
std::vector<std::uint8_t> recalculated(std::span<const std::uint8_t> bytes,
                                       std::string_view kind = "xlsx") {
  // Each call gets its own LibreOffice profile inside a temporary directory, so neither the user's
  // settings nor an already running office can decide whether the formulas are recalculated. An
  // empty result means failure: either the command returned non-zero or it left no book.xlsx to
  // read.
  const store::testing::TempDir dir;
  const auto profile = dir.path() / "profile";
  std::filesystem::create_directories(profile / "user");
  std::ofstream(profile / "user" / "registrymodifications.xcu") << recalculating_profile;
  std::filesystem::create_directories(dir.path() / "in");
  const auto input = dir.path() / "in" / ("book." + std::string(kind));
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // soffice opens the file. A named stream still open at that point could leave the input cut
  // short.
  std::ofstream(input, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::string command = "timeout 180 soffice -env:UserInstallation=file://" +
                              profile.string() + " --headless --convert-to xlsx --outdir " +
                              (dir.path() / "out").string() + " " + input.string() +
                              " >/dev/null 2>&1";
  // `timeout` also exits non-zero when the 180 seconds run out, so a hanging conversion ends here
  // as an empty result instead of blocking the test run.
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(dir.path() / "out" / "book.xlsx", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every formula cell of every sheet: the value LibreOffice computed equals
// the cached one, numbers compared in hundredths.
// Returns LibreOffice's workbook for further checks.
ReadBack expect_formulas_match(const std::vector<std::uint8_t>& bytes) {
  // Walks our own workbook for formula cells and looks up the same reference in the converted one,
  // so our file decides what must be checked. A failed conversion aborts the whole test program,
  // because this function returns a ReadBack and has none to give.
  auto converted = recalculated(bytes);
  if (converted.empty()) std::abort();
  ReadBack ours(bytes);
  ReadBack theirs(std::move(converted));
  const auto names = ours.sheet_names();
  std::size_t checked = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto cells = theirs.cells(names[i]);
    // Sheets are paired by name on LibreOffice's side and by position on ours. The XPath picks the
    // cells that have an `f` child, which is where the format keeps a formula; plain values are
    // not compared.
    for (const pugi::xpath_node& node : ours.sheet_xml(i).select_nodes("//c[f]")) {
      const std::string ref = node.node().attribute("r").value();
      const std::string cached = node.node().child("v").text().get();
      const auto& cell = cells[ref];
      // Type "str" marks a formula whose stored result is text, such as the empty text of an
      // unpriced rental item. It has to be told apart first, because std::stod throws on an empty
      // string.
      if (std::string(node.node().attribute("t").value()) == "str") {
        EXPECT_EQ(cell.text, cached) << names[i] << "!" << ref;
      } else {
        // Rounding both sides to whole hundredths hides binary noise: 0.1 + 0.2 and 0.3 both
        // become 30. A difference that vanishes in that rounding does not count as a mismatch.
        EXPECT_EQ(std::llround(cell.number * 100), std::llround(std::stod(cached) * 100))
            << names[i] << "!" << ref << " " << node.node().child("f").text().get();
      }
      ++checked;
    }
  }
  // Without this a workbook that had lost all its formulas would pass, since the loop would have
  // nothing to compare.
  EXPECT_GT(checked, 0U);
  return theirs;
}

// The control for the tests that compare cached results: the stored 999 is wrong on purpose.
// Reading 2 back proves that LibreOffice computed the cell; if the profile setting stopped
// working, 999 would come back and agreement elsewhere would prove nothing.
TEST(LibreOfficeRecalculation, RecomputesAWrongCachedResult) {
  auto workbook = Workbook::create();
  ASSERT_TRUE(workbook);
  auto sheet = workbook->add_sheet("S");
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->formula(0, 0, {.text = "1+1", .cached = 999.0}));
  const auto bytes = workbook->save();
  ASSERT_TRUE(bytes);
  const auto converted = recalculated(*bytes);
  ASSERT_FALSE(converted.empty());
  ReadBack theirs(converted);
  EXPECT_EQ(theirs.cells("S")["A1"].number, 2.0);
}

// Even a snapshot without any rows must export at least one formula, because expect_formulas_match
// fails when it finds none.
TEST(LibreOfficeRecalculation, EmptyProjectFormulasComputeTheirCachedResults) {
  const auto bytes = project::export_workbook(ProjectSnapshot{}, std::nullopt);
  ASSERT_TRUE(bytes);
  expect_formulas_match(*bytes);
}

// Rounds instead of truncating, because an amount such as 927,226.88 has no exact binary form and
// its product with 100 may fall just below the whole cent.
std::int64_t cents(double units) { return std::llround(units * 100); }

// The last row of the top sheet's account table, which starts at row 8.
std::uint32_t last_top_sheet_row(std::map<std::string, parsers::xlsx::Cell>& top) {
  // Follows column A downwards until a cell is missing, so the table must have no gap there and
  // nothing directly below it. Row 8 itself is taken for granted. `contains` is used because
  // operator[] would insert the cell it asks about.
  std::uint32_t row = 8;
  while (top.contains("A" + std::to_string(row + 1))) ++row;
  return row;
}

// The printed budget of the sample ends on 927,226.88 with a contingency of
// 10% on it, 1,019,949.57 in all; the workbook ends on the same three lines.
TEST(LibreOfficeRecalculation, SampleProductionRecomputesItsCachedResultsAndThePrintedBottomLine) {
  const ProjectSnapshot snapshot = pdf::testing::sample_snapshot();
  const auto bytes = project::export_workbook(snapshot, std::nullopt);
  ASSERT_TRUE(bytes) << project::to_string(bytes.error());
  ReadBack theirs = expect_formulas_match(*bytes);
  const reports::BudgetProductionInput production(snapshot, snapshot.budget);
  // The summary is computed from the snapshot without going through the workbook, so the cells
  // below are held against a second calculation and not only against their own cached values.
  const auto summary = summarize(snapshot.budget, production.input());
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->total_cents, 101'994'957);
  auto top = theirs.cells("Budget");
  const std::uint32_t row = last_top_sheet_row(top);
  // The table ends on subtotal, contingency rate and total, so the rows are counted back from the
  // last one and the number of accounts does not matter. In cents, 10% of 92,722,688 is
  // 9,272,268.8, rounded to 9,272,269, and the sum is 101,994,957.
  const std::string last = std::to_string(row);
  const std::string rate = std::to_string(row - 1);
  const std::string subtotal = std::to_string(row - 2);
  EXPECT_EQ(top["A4"].text, "Subtotal");
  EXPECT_EQ(top["A" + subtotal].text, "Subtotal");
  EXPECT_EQ(cents(top["C" + subtotal].number), 92'722'688);
  EXPECT_EQ(top["A" + rate].text, "Contingency");
  EXPECT_EQ(top["B" + rate].number, 0.1);
  EXPECT_EQ(cents(top["C" + rate].number), summary->contingency_cents);
  EXPECT_EQ(top["A" + last].text, "Total");
  EXPECT_EQ(cents(top["C" + last].number), summary->total_cents);
}

TEST(LibreOfficeRecalculation, FormulaLikeTextsStayText) {
  ProjectSnapshot s;
  s.scenes = {{"s", {}}};
  s.elements = {{"e", {.category = "=1+1", .name = "@SUM(1)"}}};
  // The tag joins the scene to the element, which puts all three formula-like texts on row 2 of
  // the Breakdown sheet.
  s.tags = {{.scene_id = "s", .element_id = "e", .tag = {.notes = "=HYPERLINK(\"x\")"}}};
  const auto bytes = project::export_workbook(s, std::nullopt);
  ASSERT_TRUE(bytes);
  const auto converted = recalculated(*bytes);
  ASSERT_FALSE(converted.empty());
  ReadBack theirs(converted);
  auto cells = theirs.cells("Breakdown");
  EXPECT_EQ(cells["B2"].text, "=1+1");
  EXPECT_EQ(cells["C2"].text, "@SUM(1)");
  EXPECT_EQ(cells["E2"].text, "=HYPERLINK(\"x\")");
  // Besides the matching text, the cell must have no formula behind it.
  EXPECT_EQ(theirs.formula(4, "B2"), "");
}

// One unit at 123.45 makes the subtotal 12,345 cents, and 1000 hundredths is a rate of 10%. The
// spaces around the variable's name are deliberate: it must still be found as the contingency. A
// single account fills row 8, so the three closing lines are rows 9 to 11.
TEST(LibreOfficeRecalculation, TheContingencyRoundsItsHalfCentUpAsTheSummaryDoes) {
  ProjectSnapshot snapshot;
  snapshot.budget = kelvo::testing::budget_from(R"({
    "accounts": {"a": {"code": "1", "name": "Gear", "fringe_ids": []}},
    "lines": {"l": {"account_id": "a", "description": "Kit", "quantity_hundredths": 100,
                    "rate_cents": 12345, "locked": false}},
    "variables": {"v": {"name": " Contingency ", "hundredths": 1000}},
    "fringes": {}, "purchase_orders": {}, "payments": {}
  })");
  const auto bytes = project::export_workbook(snapshot, std::nullopt);
  ASSERT_TRUE(bytes) << project::to_string(bytes.error());
  ReadBack theirs = expect_formulas_match(*bytes);
  auto top = theirs.cells("Budget");
  EXPECT_EQ(top["A9"].text, "Subtotal");
  EXPECT_EQ(cents(top["C9"].number), 12'345);
  EXPECT_EQ(cents(top["C10"].number), 1'235);  // 1,234.5 rounded half up
  EXPECT_EQ(top["A11"].text, "Total");
  EXPECT_EQ(cents(top["C11"].number), 13'580);
}

TEST(LibreOfficeRecalculation, LinkedBudgetRecomputesTheEvaluationsCents) {
  const ProjectSnapshot snapshot = testing::linked_budget_snapshot();
  const EvaluatedBudget evaluated = testing::evaluated(snapshot);
  const auto bytes = project::export_workbook(snapshot, std::nullopt);
  ASSERT_TRUE(bytes) << project::to_string(bytes.error());
  ReadBack theirs = expect_formulas_match(*bytes);
  auto top = theirs.cells("Budget");
  EXPECT_EQ(cents(top["B2"].number), evaluated.totals.base_cents);
  EXPECT_EQ(cents(top["B3"].number), evaluated.totals.fringe_cents);
  EXPECT_EQ(cents(top["B4"].number), evaluated.totals.estimated_cents);
  // The order of these four values must match the order of the sheet columns that row_cents reads,
  // since the two vectors are compared position by position.
  const auto money = [](const CostTotals& t) {
    return std::vector<std::int64_t>{t.estimated_cents, t.committed_cents, t.actual_cents,
                                     t.variance_cents};
  };
  // Reads four neighbouring columns starting at the letter `first`: "C" gives C to F and "F" gives
  // F to I. It counts up a single character, so it cannot go past column Z.
  const auto row_cents = [](auto& cells, std::string_view first, std::uint32_t row) {
    std::vector<std::int64_t> values;
    for (char column = first[0]; column < first[0] + 4; ++column) {
      values.push_back(cents(cells[std::string(1, column) + std::to_string(row)].number));
    }
    return values;
  };
  // The account table: "10" (a1) before "9" (a2), then the total row.
  EXPECT_EQ(row_cents(top, "C", 8), money(evaluated.accounts.at("a1")));
  EXPECT_EQ(row_cents(top, "C", 9), money(evaluated.accounts.at("a2")));
  EXPECT_EQ(row_cents(top, "C", 10), money(evaluated.totals));
  auto detail = theirs.cells("Account Detail");
  std::uint32_t row = 2;
  for (const auto& entry : ordered_lines(snapshot.budget)) {
    const std::string& id = entry.get().first;
    // Checking the id first shows whether a mismatch comes from the line order or from the
    // amounts. `row` starts below the header and moves with ordered_lines, so after the loop it
    // stands on the total row.
    EXPECT_EQ(detail["K" + std::to_string(row)].text, id);
    EXPECT_EQ(row_cents(detail, "F", row), money(evaluated.lines.at(id).totals)) << id;
    ++row;
  }
  EXPECT_EQ(row_cents(detail, "F", row), money(evaluated.totals));
}

// The first line is -1 cent times 1.5, or -1.5, which must become -2. The second has a base of -3
// and a 50% fringe, again -1.5 and -2. Rounding halves towards positive infinity would give -1 in
// both cases.
TEST(LibreOfficeRecalculation, PlainBudgetRoundsNegativeHalfCentsAwayFromZero) {
  const std::vector<BudgetLine> lines{
      {.account_code = "10", .rate_cents = -1, .quantity_hundredths = 150},
      {.account_code = "9",
       .rate_cents = -3,
       .quantity_hundredths = 100,
       .fringe_basis_points = 5000},
      {.account_code = "9",
       .rate_cents = -125'050,
       .quantity_hundredths = 350,
       .fringe_basis_points = 1583},
      {.account_code = "8",
       .rate_cents = 1,
       .quantity_hundredths = 50,
       .fringe_basis_points = 5000},
  };
  std::int64_t base = 0;
  std::int64_t fringe = 0;
  // Adds up cents already rounded for each line, so the sheet's totals must be sums of rounded
  // amounts; rounding one unrounded sum at the end could differ by some cents.
  for (const BudgetLine& line : lines) {
    const auto amount = budget::amounts(line);
    ASSERT_TRUE(amount);
    base += amount->base_cents;
    fringe += amount->fringe_cents;
  }
  const auto bytes = export_with_budget({.budget_lines = lines}, {}, {});
  ASSERT_TRUE(bytes) << to_string(bytes.error());
  ReadBack theirs = expect_formulas_match(*bytes);
  auto top = theirs.cells("Budget");
  EXPECT_EQ(cents(top["B2"].number), base);
  EXPECT_EQ(cents(top["B3"].number), fringe);
  EXPECT_EQ(cents(top["B4"].number), base + fringe);
  EXPECT_EQ(cents(theirs.cells("Account Detail")["E2"].number), -2);
  EXPECT_EQ(cents(theirs.cells("Fringes")["D3"].number), -2);
}

// The grand total is a formula in every request, so a filter that leaves no groups still gives
// expect_formulas_match something to check.
TEST(LibreOfficeRecalculation, RentalRequestsComputeTheirCachedEstimates) {
  const auto production = testing::rental_production();
  for (const std::optional<std::string_view> vendor :
       {std::optional<std::string_view>(), std::optional<std::string_view>("acme"),
        std::optional<std::string_view>("none")}) {
    const auto bytes = rental::export_rental_rfq(production.snapshot, vendor, std::nullopt);
    ASSERT_TRUE(bytes) << to_string(bytes.error());
    expect_formulas_match(*bytes);
  }
}

TEST(LibreOfficeRecalculation, WideDayOutOfDaysCountsEveryDay) {
  // The vector has its full size from the start because the schedule rows keep pointers to its
  // elements; growing it in the loop would leave them dangling. 32 days is also more than the 26
  // single-letter columns.
  std::vector<ShootDay> days(32);
  ProjectRows rows;
  DoodRow row{.character = "ANNA", .cast_num = 1};
  for (std::uint32_t i = 0; i < days.size(); ++i) {
    // Months are cut at 28 days, so each date exists and the optional can be dereferenced: i = 27
    // is January 28, i = 28 is February 1 and i = 31 is February 4.
    days[i] = {.day_num = i + 1, .date = *Date::from_calendar(2025, 1 + i / 28, 1 + i % 28)};
    rows.schedule.push_back({.day = &days[i]});
    const bool first = i == 0;
    const bool last = i + 1 == days.size();
    // The first and last day get their own codes. Of the 30 between, the 10 with i divisible by 3
    // are W and the other 20 are H, so a miscount of either code changes a result.
    row.codes.push_back(first  ? DoodCode::Sw
                        : last ? DoodCode::Wf
                               : (i % 3 == 0 ? DoodCode::W : DoodCode::H));
  }
  // The second row has 32 days without a code, so the counting formulas also run over a row with
  // nothing to count.
  rows.dood = {row, {.codes = std::vector<std::optional<DoodCode>>(32), .cast_num = 2}};
  const auto bytes = export_with_budget(rows, {}, {});
  ASSERT_TRUE(bytes) << to_string(bytes.error());
  expect_formulas_match(*bytes);
}

// LibreOffice's default text import evaluates a field such as =1+1; none of
// our CSV files may hold a cell it turns into a formula.
TEST(LibreOfficeCsvImport, OurCsvFilesGiveNoFormulaCells) {
  const std::string_view unguarded = "\"=1+1\"\r\n";
  // The control: an unguarded field must come back as a formula, even though it is quoted. If the
  // import stopped evaluating such fields, the loop below would pass whatever our files hold.
  ReadBack control(recalculated(
      std::span(reinterpret_cast<const std::uint8_t*>(unguarded.data()), unguarded.size()), "csv"));
  ASSERT_FALSE(control.formula(0, "A1").empty()) << "the import no longer evaluates formulas";
  ProjectSnapshot s = pdf::testing::sample_snapshot();
  s.scenes.front().second.synopsis = "=cmd|' /C calc'!A0";
  s.scenes.front().second.script.location = "@SUM(1)";
  s.elements.push_back({"hostile", {.category = "Cast", .name = "+1+1", .cast_num = 99}});
  for (const Worksheet sheet :
       {Worksheet::Stripboard, Worksheet::ShotList, Worksheet::Dood, Worksheet::Crew}) {
    const auto text = project::export_csv(s, std::nullopt, sheet);
    ASSERT_TRUE(text) << project::to_string(text.error());
    const auto converted = recalculated(
        std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()), "csv");
    ASSERT_FALSE(converted.empty());
    ReadBack theirs(converted);
    // A CSV file imports as a single sheet, so looking at index 0 covers the whole file.
    EXPECT_TRUE(theirs.sheet_xml(0).select_nodes("//c[f]").empty())
        << static_cast<int>(sheet) << "\n"
        << *text;
  }
}

}  // namespace
}  // namespace kelvo::exports::xlsx
