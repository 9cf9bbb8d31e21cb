// A budget saved by another spreadsheet program: LibreOffice turns a CSV
// budget into a workbook (numbers, currency and percentage formats of its
// own choosing), and the workbook must read to the same lines as the CSV.
#include "parsers/budget/budget_import.hpp"
#include "parsers/testing/fixtures.hpp"
#include "parsers/testing/libreoffice.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelvo::parsers::budget_import {
namespace {

// The rows vary what a conversion could change: quoted amounts with a currency sign and thousands
// comma, a percentage, a fractional multiplier, a line with only a total, a total row and a rate
// that is no number. Both reads are compared with each other, not with fixed values.
constexpr std::string_view budget_csv =
    "Acct,Description,Qty,Units,X,Rate,Fringe %,Total\n"
    "1100,Director,10,Weeks,1,\"$12,500.00\",18.5%,\n"
    "1200,Camera package,2,Weeks,1.5,4000,,\n"
    "1300,Location fees,,,,,,\"$2,750.00\"\n"
    "1400,Catering,25,Days,1,18.75,,\n"
    "Total Labor,,,,,,,131562.50\n"
    "1500,Stock,3,Each,1,abc,,\n";

TEST(BudgetWorkbookFromLibreOffice, ReadsToTheSameLinesAsItsCsv) {
  const testing::TempPath folder(".csv");
  const std::filesystem::path csv_path = folder.path();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the converter opens it. Binary mode keeps line ends as written.
  std::ofstream(csv_path, std::ios::binary) << budget_csv;
  const std::filesystem::path out = csv_path.parent_path();
  ASSERT_EQ(testing::libreoffice_to_xlsx(csv_path, out), 0)
      << "soffice (libreoffice-calc-nogui, installed by scripts/setup) did not convert the CSV";
  const testing::Bytes book = testing::read_file((out / "file.xlsx").string());
  ASSERT_FALSE(book.empty());

  const auto from_csv = parse_csv(budget_csv, std::nullopt);
  const auto from_book = parse_xlsx(book, std::nullopt);
  ASSERT_TRUE(from_csv) << to_string(from_csv.error());
  ASSERT_TRUE(from_book) << to_string(from_book.error());
  // Equal sizes have to be asserted first, because the loop indexes both vectors by the same
  // position.
  ASSERT_EQ(from_book->rows.size(), from_csv->rows.size());
  for (std::size_t i = 0; i < from_csv->rows.size(); ++i) {
    BudgetImportRow row = from_book->rows[i];
    EXPECT_EQ(row.sheet, "file");
    // The workbook's sheet is named after the CSV file, while a CSV line has no sheet. Once that
    // name is checked it is cleared, so the comparison covers every other field, row number
    // included.
    row.sheet = std::nullopt;
    EXPECT_EQ(row, from_csv->rows[i]) << "line " << from_csv->rows[i].description;
  }
  ASSERT_EQ(from_book->errors.size(), from_csv->errors.size());
  for (std::size_t i = 0; i < from_csv->errors.size(); ++i) {
    EXPECT_EQ(from_book->errors[i].row, from_csv->errors[i].row);
    EXPECT_EQ(from_book->errors[i].message, from_csv->errors[i].message);
  }
}

}  // namespace
}  // namespace kelvo::parsers::budget_import
