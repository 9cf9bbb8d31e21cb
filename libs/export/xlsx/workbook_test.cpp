/*
 * Checks workbooks mostly by what can be read back from the saved bytes. Three tests hand a lambda
 * to one_sheet, which creates a workbook, fills a single sheet and saves it; a ReadBack over those
 * bytes then answers for cells, formulas, styles and XML attributes. The folder and refusal tests
 * drive the workbook directly, because they look at its state or its errors between the steps.
 * Each test declares its SystemTemp first, so it outlives the workbooks made after it.
 */
#include "export/xlsx/workbook.hpp"

#include "export/testing/read_back.hpp"
#include "export/xlsx/cells.hpp"
#include "store/testing/system_temp.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace kelvo::exports::xlsx {
namespace {

using testing::ReadBack;

using store::testing::SystemTemp;

// Aborts on failure because the fatal ASSERT macros need a function that returns void. A failed
// ASSERT inside `fill` leaves only the lambda, so the sheet is still saved and the caller's checks
// still run.
std::vector<std::uint8_t> one_sheet(const std::function<void(Sheet&)>& fill) {
  auto workbook = Workbook::create();
  if (!workbook) std::abort();
  auto sheet = workbook->add_sheet("Sheet");
  if (!sheet) std::abort();
  fill(*sheet);
  auto bytes = workbook->save();
  if (!bytes) std::abort();
  return std::move(*bytes);
}

TEST(WorkbookFolder, IsPrivateAndGoneAfterSaveAndAfterDrop) {
  const SystemTemp temp;
  {
    auto workbook = Workbook::create();
    ASSERT_TRUE(workbook) << to_string(workbook.error());
    std::filesystem::path folder;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      folder = entry.path();
    // The loop keeps the last entry it saw, so this is the workbook's folder only while nothing
    // else lies in the temporary directory.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    ASSERT_TRUE(workbook->add_sheet("A"));
    const auto bytes = workbook->save();
    ASSERT_TRUE(bytes) << to_string(bytes.error());
    // The workbook is still in scope here, so it is save, not the destructor, that must have
    // removed the folder.
    EXPECT_TRUE(temp.empty());
  }
  {
    // Never saved: the closing brace destroys it, and the check after the block sees what the
    // destructor left behind.
    auto dropped = Workbook::create();
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(dropped->add_sheet("A"));
  }
  EXPECT_TRUE(temp.empty());
}

TEST(WorkbookCells, RefuseValuesBeyondTheSheetWithOurTexts) {
  const SystemTemp temp;
  auto workbook = Workbook::create();
  ASSERT_TRUE(workbook);
  auto sheet = workbook->add_sheet("S");
  ASSERT_TRUE(sheet);
  const std::string limit = "Row or column exceeds Excel's allowed limits (1,048,576 x 16,384).";
  struct Case {
    Status status;
    std::string text;
  };
  // Rows and columns count from 0, so 1'048'576 and 16'384 are the first indexes past the sheet.
  // `columns` is a count, so there 16'385 is the first value too large and 0 is refused as well.
  // The last case has a valid count and fails on its frozen columns alone.
  const Case cases[] = {
      {sheet->string(1'048'576, 0, "x"), limit},
      {sheet->number(0, 16'384, 1), limit},
      {sheet->formula(1'048'576, 0, formula("1", 1.0)), limit},
      {sheet->string(0, 0, std::string(32'768, 'a')),
       "String exceeds Excel's limit of 32,767 characters."},
      {sheet->date(0, 0, *Date::from_calendar(1899, 12, 31), {}),
       "Parameter error: 'Shoot dates must be valid Excel dates'."},
      {sheet->date(0, 0, *Date::from_calendar(-44, 3, 15), {}),
       "Parameter error: 'Shoot dates must be valid Excel dates'."},
      {setup_unfiltered(*sheet, {.header_row = 1'048'576, .columns = 1}), limit},
      {setup_unfiltered(*sheet, {.columns = 0}), limit},
      {setup_unfiltered(*sheet, {.columns = 16'385}), limit},
      {setup_unfiltered(*sheet, {.frozen_columns = 16'384, .columns = 1}), limit},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Stops at an unexpected success, since calling error() on an expected that holds a value is
    // undefined.
    ASSERT_FALSE(cases[i].status) << "case " << i;
    EXPECT_EQ(to_string(cases[i].status.error()), cases[i].text) << "case " << i;
  }
  // The nearest accepted neighbours of refused cases: one character fewer than 32,768, and the day
  // after 1899-12-31.
  EXPECT_TRUE(sheet->string(0, 0, std::string(32'767, 'a')));
  EXPECT_TRUE(sheet->date(0, 1, *Date::from_calendar(1900, 1, 1), {}));
  // The name is already taken by the sheet above; some message must come back, but its wording is
  // left open.
  EXPECT_EQ(to_string(workbook->add_sheet("S").error()).empty(), false);
}

TEST(WorkbookCells, KeepFormulaLikeTextsAsTextAndStoreShortCachedNumbers) {
  const SystemTemp temp;
  ReadBack back(one_sheet([](Sheet& sheet) {
    const char* texts[] = {"=HYPERLINK(\"x\")", "@SUM(1)", "+1", "-2", "'quoted"};
    for (std::uint32_t i = 0; i < std::size(texts); ++i) ASSERT_TRUE(sheet.string(i, 0, texts[i]));
    ASSERT_TRUE(sheet.formula(0, 1, formula("1+1", 2.0)));
    ASSERT_TRUE(sheet.formula(1, 1, formula("1/8", 0.125)));
    ASSERT_TRUE(sheet.formula(2, 1, formula("\"\"", std::string())));
  }));
  auto cells = back.cells("Sheet");
  EXPECT_EQ(cells["A1"].text, "=HYPERLINK(\"x\")");
  EXPECT_EQ(cells["A1"].kind, parsers::xlsx::CellKind::Text);
  EXPECT_EQ(cells["A2"].text, "@SUM(1)");
  EXPECT_EQ(cells["A3"].text, "+1");
  EXPECT_EQ(cells["A4"].text, "-2");
  EXPECT_EQ(cells["A5"].text, "'quoted");
  for (const char* ref : {"A1", "A2", "A3", "A4", "A5"}) EXPECT_EQ(back.formula(0, ref), "") << ref;
  EXPECT_EQ(back.formula(0, "B1"), "1+1");
  EXPECT_EQ(back.value(0, "B1"), "2");
  EXPECT_EQ(back.value(0, "B2"), "0.125");
  // An empty text result must still be typed as a string, or the cell would read as a number
  // without a value.
  EXPECT_EQ(back.cell_node(0, "B3").attribute("t").value(), std::string("str"));
}

TEST(WorkbookFormats, AreMadeOncePerDistinctValue) {
  const SystemTemp temp;
  ReadBack back(one_sheet([](Sheet& sheet) {
    for (std::uint32_t row = 0; row < 50; ++row) {
      ASSERT_TRUE(sheet.string(row, 0, "a", header()));
      // The format is built anew for each row, so 50 equal values must end up as one style; the
      // 150 cells use three in all.
      ASSERT_TRUE(sheet.number(row, 1, 1, with_number_format(total(), "#,##0.00")));
      ASSERT_TRUE(sheet.string(row, 2, "b", text()));
    }
  }));
  // The default style and three of ours.
  EXPECT_NE(back.part("xl/styles.xml").find("<cellXfs count=\"4\">"), std::string::npos);
  EXPECT_EQ(back.number_format(0, "B7"), "#,##0.00");
  EXPECT_EQ(back.number_format(0, "C9"), "@");
}

TEST(PageSetup, WritesOrientationMarginsFitFooterTitlesAreaPanesAndFilter) {
  const SystemTemp temp;
  ReadBack back(one_sheet([](Sheet& sheet) {
    ASSERT_TRUE(sheet.string(0, 0, "h"));
    // Row indexes from 0 become row numbers from 1: header_row 1 gives row 2, so two rows are
    // frozen and repeated as titles. Six columns end at F, last_row 9 closes the print area at row
    // 10, and the final argument 8 closes the filter at row 9.
    ASSERT_TRUE(setup(
        sheet,
        {.header_row = 1, .frozen_columns = 3, .columns = 6, .last_row = 9, .landscape = true}, 8));
  }));
  EXPECT_EQ(back.attribute(0, "//pageSetup", "orientation"), "landscape");
  EXPECT_EQ(back.attribute(0, "//pageSetup", "paperSize"), "1");
  // Zero leaves the number of pages in height open, and it counts only with the fitToPage flag
  // checked next.
  EXPECT_EQ(back.attribute(0, "//pageSetup", "fitToHeight"), "0");
  EXPECT_EQ(back.attribute(0, "//sheetPr/pageSetUpPr", "fitToPage"), "1");
  EXPECT_EQ(back.attribute(0, "//pageMargins", "left"), "0.5");
  EXPECT_EQ(back.attribute(0, "//pageMargins", "header"), "0.25");
  EXPECT_EQ(back.attribute(0, "//pageMargins", "footer"), "0.25");
  EXPECT_EQ(std::string(back.sheet_xml(0).select_node("//oddFooter").node().text().get()),
            "&LKelvo&RPage &P of &N");
  EXPECT_EQ(back.attribute(0, "//pane", "xSplit"), "3");
  EXPECT_EQ(back.attribute(0, "//pane", "ySplit"), "2");
  EXPECT_EQ(back.attribute(0, "//autoFilter", "ref"), "A2:F9");
  const auto names = back.defined_names();
  EXPECT_EQ(names.at("_xlnm.Print_Titles@0"), "Sheet!$1:$2");
  EXPECT_EQ(names.at("_xlnm.Print_Area@0"), "Sheet!$A$1:$F$10");
  EXPECT_EQ(names.at("_xlnm._FilterDatabase@0"), "Sheet!$A$2:$F$9");
}

}  // namespace
}  // namespace kelvo::exports::xlsx
