/*
 * Runs parse_csv and parse_xlsx on budgets built in memory and compares the result, or the error
 * sentence, with literal expectations. summary() flattens a read into short strings of sheet, row
 * and content, so that a whole result fits in one comparison, and outcome() turns either a read or
 * its error into one string. Workbooks come from libxlsxwriter through write_workbook, or from
 * hand_workbook when a part must hold XML of the test's own choosing. declare_size can then alter
 * the finished archive in place, so that its declared sizes no longer match its contents. Apart
 * from constants, the tests share no state.
 */
#include "parsers/budget/budget_import.hpp"

#include "parsers/testing/fixtures.hpp"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace kelvo::parsers::budget_import {
namespace {

using testing::Bytes;

constexpr std::string_view detail_header = "Description,Qty,Rate,Total\n";

// The tests fill this by position with nested braces, so the order of the fields is part of every
// expectation. Swapping two of them would still compile, since all four have the same type.
struct Summary {
  std::vector<std::string> lines;    // "sheet!row description rate"
  std::vector<std::string> errors;   // "sheet!row message"
  std::vector<std::string> mapping;  // "sheet!header_row"
  std::vector<std::string> skipped;
  friend bool operator==(const Summary&, const Summary&) = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of Summary for failures to print readable text. outcome() also builds its string here, which
// makes the exact layout part of the workbook expectations.
std::ostream& operator<<(std::ostream& out, const Summary& s) {
  const auto list = [&](std::string_view name, const std::vector<std::string>& items) {
    out << name << ": ";
    // Each item is followed by a space, the last one included, so expected text reads "lines:
    // [Detail!2 Camera 500] \n", and an empty list gives "errors: \n".
    for (const std::string& item : items) out << "[" << item << "] ";
    out << "\n";
  };
  list("lines", s.lines);
  list("errors", s.errors);
  list("mapping", s.mapping);
  list("skipped", s.skipped);
  return out;
}

// A CSV read has no sheet, which leaves nothing before the mark: row 2 becomes "!2", while the
// same row of the sheet Detail becomes "Detail!2".
std::string place(const std::optional<std::string>& sheet, std::uint32_t row) {
  return sheet.value_or("") + "!" + std::to_string(row);
}

// Of a priced line only the place, description and rate survive. A test concerned with account,
// unit or fringe has to look at the rows themselves, because two reads that differ only there give
// equal summaries.
Summary summary(const BudgetImport& read) {
  Summary s;
  for (const BudgetImportRow& r : read.rows) {
    s.lines.push_back(place(r.sheet, r.row) + " " + r.description + " " +
                      std::to_string(r.rate_cents));
  }
  for (const BudgetRowError& e : read.errors)
    s.errors.push_back(place(e.sheet, e.row) + " " + e.message);
  for (const BudgetColumnMapping& m : read.mapping)
    s.mapping.push_back(place(m.sheet, m.header_row));
  s.skipped = read.skipped_sheets;
  return s;
}

// An error gives its user sentence and a read gives the printed summary, so one table of cases can
// hold both kinds of expectation.
std::string outcome(const std::expected<BudgetImport, BudgetImportError>& read) {
  if (!read) return to_string(read.error());
  std::ostringstream out;
  out << summary(*read);
  return out.str();
}

TEST(BudgetCsv, NumbersRowsByLineAndFindsTheHeader) {
  struct Case {
    std::string file;
    Summary expected;
  };
  const Case cases[] = {
      {std::string(detail_header) + "Camera,2,100,\nLights,1,abc,\n",
       {{"!2 Camera 10000"},
        {"!3 Enter a non-negative rate in dollars with up to two decimal places."},
        {"!1"},
        {}}},
      // CR LF, lone CR and blank lines all count as line ends.
      {"Description,Rate\r\n\r\nCamera,1\rLights,2\n",
       {{"!3 Camera 100", "!4 Lights 200"}, {}, {"!1"}, {}}},
      {"\xEF\xBB\xBF"
       "Description,Rate\nCamera,1\n",
       {{"!2 Camera 100"}, {}, {"!1"}, {}}},
      // A header with a rate column wins; rows before it are not read.
      {"Item,Total\nNot read,5\nDescription,Qty,Rate,Total\nCamera,1,3,3\n",
       {{"!4 Camera 300"}, {}, {"!3"}, {}}},
      {"Item,Total\nLine,5\n", {{"!2 Line 500"}, {}, {"!1"}, {}}},
      // A repeated header is passed over without a trace.
      {std::string(detail_header) + "A,1,1,\n" + std::string(detail_header) + "B,1,2,\n",
       {{"!2 A 100", "!4 B 200"}, {}, {"!1"}, {}}},
      {"Description,Rate\n\"Multi\nline\",4\nNext,5\n",
       {{"!2 Multi\nline 400", "!4 Next 500"}, {}, {"!1"}, {}}},
  };
  for (const Case& c : cases) {
    const auto read = parse_csv(c.file, std::nullopt);
    // GoogleTest evaluates the streamed message only when the assertion fails. That matters here,
    // since error() may not be called on a result that holds a value.
    ASSERT_TRUE(read) << "file: " << c.file << "\n" << to_string(read.error());
    EXPECT_EQ(summary(*read), c.expected) << "file: " << c.file;
  }
}

TEST(BudgetCsv, RefusesFilesItCannotUse) {
  // "Description,Rate" already has two cells and each further comma adds one, so 254 commas give
  // 256 cells, the last in column 255. One comma more puts a cell in column 256, which is refused
  // even though it is empty.
  const std::string wide = "Description,Rate" + std::string(254, ',') + "\n";
  const std::string too_wide = "Description,Rate" + std::string(255, ',') + "\n";
  std::string rows_at_limit = std::string(detail_header);
  // The loop adds 19,999 rows, and the header counts as a row too, which brings the file to
  // exactly 20,000. The case that appends one more row is the first size to be refused.
  for (int i = 1; i < 20'000; ++i) rows_at_limit += "x,1,1,\n";
  struct Case {
    std::string file;
    std::string outcome;  // the error text, or "" for a read
  };
  const Case cases[] = {
      {"Item,Cost\nA,1\n",
       "No budget table found. Include a Description or Item column and a Rate or Total column."},
      {"",
       "No budget table found. Include a Description or Item column and a Rate or Total column."},
      // A Windows-1252 file: the e acute is not UTF-8.
      {"Description,Rate\nCaf\xE9,4\n",
       "Could not read the budget CSV: CSV parse error: record 1 (line 2, field: 0, byte: 17): "
       "invalid utf-8: invalid UTF-8 in field 0 near byte index 3"},
      {"Description,Rate\n\"Open,4\nMore,5\n",
       "Could not read the budget CSV: CSV parse error: record 1 (line 2, byte: 17): a quoted "
       "field "
       "is not closed before the end of the file"},
      {wide, ""},
      {too_wide, "Budget imports support up to 20,000 rows and 256 columns."},
      {rows_at_limit, ""},
      {rows_at_limit + "x,1,1,\n", "Budget imports support up to 20,000 rows and 256 columns."},
  };
  for (const Case& c : cases) {
    const auto read = parse_csv(c.file, std::nullopt);
    // The file is cut to 80 bytes in the message because the row limit cases are over a hundred
    // kilobytes long.
    EXPECT_EQ(read ? "" : to_string(read.error()), c.outcome) << "file: " << c.file.substr(0, 80);
  }
}

TEST(BudgetCsv, SizeLimitIsSixteenMebibytes) {
  std::string file = "Description,Rate\nA,1\n";
  // The 21 bytes of table are padded with spaces to exactly 16,777,216 bytes, which must still be
  // read. The single space added afterwards crosses the limit, so the pair pins the comparison to
  // the byte.
  file += std::string(16 * 1024 * 1024 - file.size(), ' ');
  EXPECT_TRUE(parse_csv(file, std::nullopt).has_value());
  file += ' ';
  const auto read = parse_csv(file, std::nullopt);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, BudgetImportErrorKind::TooLarge);
}

TEST(BudgetCsv, AppliesAMappingOnlyToItsOwnKind) {
  const std::string file = "Notes\nCode,Thing,Price\n1100,Camera,5\n";
  const BudgetColumnMapping mapping{.header_row = 2,
                                    .columns = {.description = 1, .account = 0, .rate = 2}};
  const auto read = parse_csv(file, mapping);
  ASSERT_TRUE(read) << to_string(read.error());
  EXPECT_EQ(summary(*read), (Summary{{"!3 Camera 500"}, {}, {"!2"}, {}}));
  EXPECT_EQ(read->rows[0].account, "1100");

  struct Case {
    BudgetColumnMapping mapping;
    std::string_view why;
  };
  // Each case breaks one condition of a mapping that otherwise fits. The file has three lines, so
  // header row 5 does not exist; its header has cells 0 to 2, so a rate in column 3 is out of
  // reach; and two roles may not share column 1.
  const Case refused[] = {
      {{.sheet = "Sheet1", .header_row = 2, .columns = {.description = 1, .rate = 2}},
       "a sheet for a CSV file"},
      {{.header_row = 5, .columns = {.description = 1, .rate = 2}}, "no such line"},
      {{.header_row = 2, .columns = {.description = 1, .rate = 3}}, "too few cells"},
      {{.header_row = 2, .columns = {.description = 1, .account = 1, .rate = 2}}, "shared column"},
  };
  for (const Case& c : refused) {
    const auto r = parse_csv(file, c.mapping);
    ASSERT_FALSE(r) << c.why;
    EXPECT_EQ(r.error().kind, BudgetImportErrorKind::MappingNotApplied) << c.why;
  }
}

// A sheet of rows written as text and numbers, header first.
void write_rows(lxw_worksheet* sheet, const std::vector<std::vector<std::string>>& rows,
                lxw_row_t first_row = 0) {
  // Positions in `rows` become worksheet positions counted from 0, while the reader reports rows
  // from 1. With first_row 0 the header is therefore row 1 and rows[1] is reported as row 2.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& cell = rows[r][c];
      // This test has to come before strtod. For an empty string strtod leaves `end` at the
      // terminator, so the check below would take the cell for a number and write 0 where the
      // sheet should have no cell.
      if (cell.empty()) continue;
      const auto row = static_cast<lxw_row_t>(first_row + r);
      const auto col = static_cast<lxw_col_t>(c);
      char* end = nullptr;
      const double number = std::strtod(cell.c_str(), &end);
      // Text counts as a number only if strtod used all of it. "-5" stops at the terminator and is
      // written as a number, while "Camera" stops at its first letter and is written as a string.
      if (end != nullptr && *end == '\0') {
        worksheet_write_number(sheet, row, col, number, nullptr);
      } else {
        worksheet_write_string(sheet, row, col, cell.c_str(), nullptr);
      }
    }
  }
}

// Gives one priced line and one refusal wherever it is read with its header in row 1: Camera at
// 100 dollars is 10000 cents in row 2, and the negative rate of Lights is refused in row 3.
const std::vector<std::vector<std::string>> detail_rows = {{"Description", "Qty", "Rate", "Total"},
                                                           {"Camera", "2", "100", "200"},
                                                           {"Lights", "1", "-5", ""}};

TEST(BudgetWorkbook, ReadsDetailSheetsAndSkipsSummarySheets) {
  struct Case {
    std::vector<std::string> sheets;  // each but "Top Sheet" holds the detail table
    Summary expected;
  };
  const std::string refusal = "Enter a non-negative rate in dollars with up to two decimal places.";
  // A sheet with a summary name is passed over when another sheet supplies the table, but read
  // when it is the only one with a table, as "Summary" shows. "Top Sheet" holds no header here, so
  // it is not listed among the skipped sheets, unlike "Fringes", which holds a full table.
  const Case cases[] = {
      {{"Top Sheet", "Detail", "Fringes"},
       {{"Detail!2 Camera 10000"}, {"Detail!3 " + refusal}, {"Detail!1"}, {"Fringes"}}},
      {{"Summary"}, {{"Summary!2 Camera 10000"}, {"Summary!3 " + refusal}, {"Summary!1"}, {}}},
      {{"Budget_Summary", "GLOBALS", "Detail"},
       {{"Detail!2 Camera 10000"},
        {"Detail!3 " + refusal},
        {"Detail!1"},
        {"Budget_Summary", "GLOBALS"}}},
  };
  for (const Case& c : cases) {
    const Bytes book = testing::write_workbook([&](lxw_workbook* wb) {
      for (const std::string& name : c.sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(wb, name.c_str());
        if (name == "Top Sheet") {
          worksheet_write_string(sheet, 0, 0, "Production budget", nullptr);
        } else {
          write_rows(sheet, detail_rows);
        }
      }
    });
    const auto read = parse_xlsx(book, std::nullopt);
    ASSERT_TRUE(read) << to_string(read.error());
    EXPECT_EQ(summary(*read), c.expected) << "sheets: " << c.sheets.size();
  }
}

TEST(BudgetWorkbook, TurnsCellValuesIntoRowText) {
  const Bytes book = testing::write_workbook([](lxw_workbook* wb) {
    lxw_worksheet* sheet = workbook_add_worksheet(wb, "Detail");
    // Index 9 is the built-in format "0%", which a workbook stores by number alone. The custom
    // format is stored as text, so the two cells cover both ways in which a reader can learn that
    // a number is a percentage.
    lxw_format* percent = workbook_add_format(wb);
    format_set_num_format_index(percent, 9);
    lxw_format* custom_percent = workbook_add_format(wb);
    format_set_num_format(custom_percent, "0.000%");
    write_rows(sheet, {{"Description", "Rate", "Fringe %", "Total"}});
    // Percentage cells read as percentages; the same value unformatted as dollars.
    worksheet_write_string(sheet, 1, 0, "Formatted", nullptr);
    worksheet_write_number(sheet, 1, 1, 100, nullptr);
    worksheet_write_number(sheet, 1, 2, 0.2, percent);
    worksheet_write_string(sheet, 2, 0, "Custom", nullptr);
    worksheet_write_number(sheet, 2, 1, 100, nullptr);
    worksheet_write_number(sheet, 2, 2, 0.125, custom_percent);
    worksheet_write_string(sheet, 3, 0, "Unformatted", nullptr);
    worksheet_write_number(sheet, 3, 1, 100, nullptr);
    worksheet_write_number(sheet, 3, 2, 0.2, nullptr);
    // Computed prices arrive as their cached results.
    worksheet_write_string(sheet, 4, 0, "Computed", nullptr);
    // libxlsxwriter does not calculate formulas; the last argument is stored as the cached result.
    // The expectations below therefore rest on 1200.0 and 0.3, not on evaluating the formula text.
    worksheet_write_formula_num(sheet, 4, 1, "=1000+200", nullptr, 1200.0);
    worksheet_write_string(sheet, 5, 0, "Rounded", nullptr);
    worksheet_write_formula_num(sheet, 5, 1, "=0.1+0.2", nullptr, 0.3);
    worksheet_write_string(sheet, 6, 0, "Text price", nullptr);
    worksheet_write_formula_str(sheet, 6, 3, "=\"$1,234.50\"", nullptr, "$1,234.50");
    worksheet_write_string(sheet, 7, 0, "Flag", nullptr);
    // A boolean in the rate column is not a price, so this row has to end up as the refusal in
    // worksheet row 8. The other six data rows give the six lines counted below.
    worksheet_write_boolean(sheet, 7, 1, 1, nullptr);
  });
  const auto read = parse_xlsx(book, std::nullopt);
  ASSERT_TRUE(read) << to_string(read.error());
  ASSERT_EQ(read->rows.size(), 6u) << summary(*read);
  // 0.2 in a percentage format is 20 percent, or 2000 basis points. On a rate of 100 dollars that
  // comes to 20 dollars, hence the 2000 cents on the next line.
  EXPECT_EQ(read->rows[0].fringe_basis_points, 2000u) << "0.2 formatted as a percentage";
  EXPECT_EQ(read->rows[0].fringe_cents, 2000);
  EXPECT_EQ(read->rows[1].fringe_basis_points, 1250u) << "0.125 in a custom percentage format";
  // The heading "Fringe %" makes the plain number a percentage already, so 0.2 means 0.2 percent,
  // which is 20 basis points and not 2000.
  EXPECT_EQ(read->rows[2].fringe_basis_points, 20u) << "0.2 unformatted";
  EXPECT_EQ(read->rows[3].rate_cents, 120000) << "the cached 1200.0 reads as 1200";
  EXPECT_EQ(read->rows[4].rate_cents, 30);
  EXPECT_EQ(read->rows[5].rate_cents, 123450) << "a formula's cached text";
  // Only the Total column is filled in this row, so its amount becomes the rate of a flat line.
  EXPECT_EQ(read->rows[5].unit, BudgetUnit::Flat);
  const std::string rate_refusal =
      "Enter a non-negative rate in dollars with up to two decimal places.";
  EXPECT_EQ(summary(*read).errors, (std::vector<std::string>{"Detail!8 " + rate_refusal}))
      << summary(*read);
}

TEST(BudgetWorkbook, LimitsRowsColumnsAndMappings) {
  const auto sheet_of = [](lxw_workbook* wb, const char* name, int rows) {
    lxw_worksheet* sheet = workbook_add_worksheet(wb, name);
    write_rows(sheet, detail_rows);
    // detail_rows fills rows 0 to 2, and each later row gets a single number in the Rate column.
    // The sheet thus has exactly `rows` used rows.
    for (int r = 3; r < rows; ++r)
      worksheet_write_number(sheet, static_cast<lxw_row_t>(r), 2, 1, nullptr);
    return sheet;
  };
  // Each sheet is below the limit of 20,000 rows, but together they have 24,000. The same book
  // therefore fails when both are read and passes when a mapping selects one.
  const Bytes two_big = testing::write_workbook([&](lxw_workbook* wb) {
    sheet_of(wb, "Budget", 12'000);
    sheet_of(wb, "Detail", 12'000);
  });
  const Bytes wide = testing::write_workbook([&](lxw_workbook* wb) {
    worksheet_write_string(sheet_of(wb, "Detail", 3), 1, 256, "x", nullptr);
  });
  const Bytes formatted_blank = testing::write_workbook([&](lxw_workbook* wb) {
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // libxlsxwriter drops a blank cell that has no format, so the bold format is what puts the
    // cell in the file. Column index 256 is refused when it holds a value, but a cell with
    // formatting alone must not count.
    worksheet_write_blank(sheet_of(wb, "Detail", 3), 1, 256, bold);
  });
  const BudgetColumns columns{.description = 0, .quantity = 1, .rate = 2, .total = 3};
  struct Case {
    std::string_view what;
    // The books are held by reference to avoid copying them into each case, so they must be
    // declared before the table and outlive it.
    const Bytes& book;
    std::optional<BudgetColumnMapping> mapping;
    std::string outcome;
  };
  const std::string too_many = "Budget imports support up to 20,000 rows and 256 columns.";
  const std::string not_applied =
      "The chosen header row or column mapping could not be applied to the selected sheet.";
  // Header row 20,000 is within the row limit but beyond the 12,000 rows of the sheet, which makes
  // it a mapping error and not a size error. A rate in column 4 needs five cells where the header
  // has four.
  const Case cases[] = {
      {"two sheets share the row limit", two_big, std::nullopt, too_many},
      {"a mapped sheet is the only one read", two_big,
       BudgetColumnMapping{.sheet = "Detail", .header_row = 1, .columns = columns}, ""},
      {"the mapped header row is absent", two_big,
       BudgetColumnMapping{.sheet = "Detail", .header_row = 20'000, .columns = columns},
       not_applied},
      {"the mapping needs more cells", two_big,
       BudgetColumnMapping{
           .sheet = "Detail", .header_row = 1, .columns = {.description = 0, .rate = 4}},
       not_applied},
      {"a mapping without a sheet", two_big,
       BudgetColumnMapping{.header_row = 1, .columns = columns}, not_applied},
      {"a mapping for a missing sheet", two_big,
       BudgetColumnMapping{.sheet = "Other", .header_row = 1, .columns = columns}, not_applied},
      {"a value in column IW", wide, std::nullopt, too_many},
      {"a formatted blank in column IW", formatted_blank, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto read = parse_xlsx(c.book, c.mapping);
    EXPECT_EQ(read ? "" : to_string(read.error()), c.outcome) << c.what;
  }
}

// A workbook written part by part, so each part can carry one fault.
Bytes hand_workbook(std::string_view sheet_xml, std::string_view shared_xml = {},
                    std::string_view workbook_extra = {}) {
  const std::string ns =
      R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
      R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // The workbook lists a chart sheet before Detail, so a reader has to follow relationship ids and
  // types and cannot take the first sheet for a table. One target is relative to xl/ and another
  // starts with a slash, which covers both forms. `workbook_extra` is placed before the root
  // element of the worksheet part.
  std::vector<std::pair<std::string, std::string>> parts = {
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rel +
           R"(officeDocument" Target="xl/workbook.xml"/>)"
           "</Relationships>"},
      {"xl/workbook.xml",
       "<workbook" + ns +
           R"(><sheets><sheet name="Chart" sheetId="2" r:id="rId9"/>)"
           R"(<sheet name="Detail" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rel +
           R"(worksheet" Target="worksheets/sheet1.xml"/>)"
           R"(<Relationship Id="rId2" Type=")" +
           rel +
           R"(sharedStrings" Target="/xl/sharedStrings.xml"/>)"
           R"(<Relationship Id="rId9" Type=")" +
           rel +
           R"(chartsheet" Target="chartsheets/sheet1.xml"/>)"
           "</Relationships>"},
      {"xl/chartsheets/sheet1.xml", "<chartsheet" + ns + "/>"},
      {"xl/worksheets/sheet1.xml", std::string(workbook_extra) + "<worksheet" + ns +
                                       "><sheetData>" + std::string(sheet_xml) +
                                       "</sheetData></worksheet>"},
      {"xl/sharedStrings.xml", "<sst" + ns + ">" + std::string(shared_xml) + "</sst>"},
  };
  return testing::write_zip(parts);
}

TEST(BudgetWorkbook, ReadsThePartsOfOtherWriters) {
  struct Case {
    std::string_view what;
    std::string sheet;
    std::string shared;
    std::string outcome;
  };
  const std::string header = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Description</t></is></c>)"
                             R"(<c r="B1" t="inlineStr"><is><t>Rate</t></is></c></row>)";
  // In the shared string, _x0065_ becomes "e" and _x005F_ becomes an underscore that is not
  // decoded a second time, so the text ends in "_x0041_" and not in "A". The trailing space is
  // trimmed and the phonetic "KA" is left out. 0.30000000000000004 is refused because its digits
  // are kept, leaving more than two decimal places.
  const Case cases[] = {
      {"cells and rows without references follow their neighbours",
       header + R"(<row><c t="inlineStr"><is><t>Camera</t></is></c><c><v>5</v></c></row>)", "",
       "lines: [Detail!2 Camera 500] \nerrors: \nmapping: [Detail!1] \nskipped: \n"},
      {"phonetic runs are skipped and escapes decoded",
       header + R"(<row r="3"><c r="A3" t="s"><v>0</v></c><c r="B3"><v>1</v></c></row>)",
       R"(<si><r><t>Ca</t></r><r><t xml:space="preserve">m_x0065_ra_x005F_x0041_ </t></r>)"
       R"(<rPh sb="0" eb="1"><t>KA</t></rPh></si>)",
       "lines: [Detail!3 Cam\x65ra_x0041_ 100] \nerrors: \nmapping: [Detail!1] \nskipped: \n"},
      {"a formula without a saved result is an error value, not empty",
       header +
           R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Sum</t></is></c><c r="B2"><f>A1*2</f></c></row>)",
       "",
       "lines: \nerrors: [Detail!2 Enter a non-negative rate in dollars with up to two decimal "
       "places.] "
       "\nmapping: [Detail!1] \nskipped: \n"},
      {"a cached result is read to the last digit that tells it apart",
       header + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Noise</t></is></c>)"
                R"(<c r="B2"><f>0.1+0.2</f><v>0.30000000000000004</v></c></row>)",
       "",
       "lines: \nerrors: [Detail!2 Enter a non-negative rate in dollars with up to two decimal "
       "places.] "
       "\nmapping: [Detail!1] \nskipped: \n"},
      {"a shared string that does not exist",
       header + R"(<row r="2"><c r="A2" t="s"><v>7</v></c></row>)", "",
       "Could not read the budget workbook: xl/worksheets/sheet1.xml: shared string 7 does not "
       "exist"},
      {"a malformed cell reference", header + R"(<row r="2"><c r="2A"><v>1</v></c></row>)", "",
       "Could not read the budget workbook: xl/worksheets/sheet1.xml: invalid cell reference 2A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(parse_xlsx(hand_workbook(c.sheet, c.shared), std::nullopt)), c.outcome)
        << c.what;
  }
}

TEST(BudgetWorkbook, RefusesADocumentTypeDeclarationInAnyPart) {
  // The declaration goes in front of the worksheet's root element, and the sheet itself is empty.
  // The expected error names the part, so the refusal must come from the declaration and not from
  // the lack of a table.
  const std::string doctype =
      R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY big "xxxxxxxxxx">]>)";
  const auto read = parse_xlsx(hand_workbook("", "", doctype), std::nullopt);
  ASSERT_FALSE(read);
  EXPECT_EQ(to_string(read.error()),
            "Could not read the budget workbook: the part xl/worksheets/sheet1.xml carries a "
            "document type declaration");
}

// Sets the uncompressed size that the local header and the central
// directory declare for `member`.
void declare_size(Bytes& zip, std::string_view member, std::uint32_t size) {
  // Writes four bytes, lowest first, as zip headers store their numbers. The archive keeps its
  // length, so the `text` view below remains valid while bytes change under it.
  const auto put = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i)
      zip[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
  };
  const std::string_view text(reinterpret_cast<const char*>(zip.data()), zip.size());
  // A member's name follows the fixed part of its header: 30 bytes in a local header, with the
  // size at offset 22, and 46 bytes in the central directory, with the size at offset 24. The
  // signature check passes over other places where the name occurs, and the bounds keep the
  // unsigned subtraction from wrapping. Stepping `at` forward stops find from returning the same
  // match.
  for (std::size_t at = 0; (at = text.find(member, at)) != std::string_view::npos; ++at) {
    if (at >= 30 && text.substr(at - 30, 4) == "PK\x03\x04") put(at - 30 + 22);
    if (at >= 46 && text.substr(at - 46, 4) == "PK\x01\x02") put(at - 46 + 24);
  }
}

TEST(BudgetWorkbook, CapsInflatedBytesAtTheDeclaredSizes) {
  // A bomb: a megabyte of spaces that declares a hundred bytes.
  Bytes liar = hand_workbook(std::string(1 << 20, ' '));
  declare_size(liar, "xl/worksheets/sheet1.xml", 100);
  const auto lied = parse_xlsx(liar, std::nullopt);
  ASSERT_FALSE(lied);
  EXPECT_EQ(to_string(lied.error()),
            "Could not read the budget workbook: the part xl/worksheets/sheet1.xml holds more than "
            "its declared 100 bytes");

  Bytes huge = hand_workbook("");
  // The member is tiny, but it declares one byte more than 128 MiB, so the refusal must rest on
  // the declared sizes alone.
  declare_size(huge, "xl/sharedStrings.xml", 128u * 1024 * 1024 + 1);
  const auto expanded = parse_xlsx(huge, std::nullopt);
  ASSERT_FALSE(expanded);
  EXPECT_EQ(to_string(expanded.error()), "The workbook expands beyond the 128 MiB import limit.");

  // Within every size limit, but a tree of 4.5 million empty cells would
  // take 300 MB: refused before it is built.
  std::string empty_cells;
  // This makes 18,000,000 bytes of XML, well under 128 MiB expanded but above the 16 MiB allowed
  // for the file, so the case depends on the archive being compressed.
  for (int i = 0; i < 4'500'000; ++i) empty_cells += "<c/>";
  const auto crowded = parse_xlsx(hand_workbook("<row>" + empty_cells + "</row>"), std::nullopt);
  ASSERT_FALSE(crowded);
  EXPECT_EQ(to_string(crowded.error()),
            "Could not read the budget workbook: the part xl/worksheets/sheet1.xml holds too many "
            "elements to read");

  // The bytes start with the PK of a zip file but form no valid record. Only the start of the
  // sentence is compared, since the rest is the zip reader's own description.
  const Bytes not_zip = {'P', 'K', 1, 2, 3};
  const auto archive = parse_xlsx(not_zip, std::nullopt);
  ASSERT_FALSE(archive);
  EXPECT_EQ(archive.error().kind, BudgetImportErrorKind::Archive);
  EXPECT_TRUE(
      to_string(archive.error()).starts_with("Could not read the budget workbook archive: "));
}

}  // namespace
}  // namespace kelvo::parsers::budget_import
