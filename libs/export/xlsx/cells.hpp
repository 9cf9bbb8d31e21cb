// The helpers every sheet writer uses: the formula builders that carry
// their cached results, the column headers, the page setup and the date
// texts of the sheets. Rows and columns are zero-based indexes; the row
// numbers inside formula texts are one-based, as spreadsheets show them.
// Pure functions, except those that write into a sheet; safe from any
// thread on their own values.
#pragma once

#include "core/time/date_time.hpp"
#include "export/xlsx/workbook.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::exports::xlsx {

// The formula `text` with `value` as its stored result. A number's result
// text is its shortest decimal form that reads back the same (2, 0.375).
[[nodiscard]] Formula formula(std::string text, std::string value);
[[nodiscard]] Formula formula(std::string text, double value);
[[nodiscard]] Formula formula(std::string text, std::size_t value);
[[nodiscard]] Formula formula(std::string text, std::int32_t value);

// The stored result as the file holds it: the text, or the number's
// shortest decimal form.
[[nodiscard]] std::string cached_text(const Formula& formula);

// SUM({column}{first}:{column}{last}), or SUM(0) when last < first.
[[nodiscard]] Formula sum(std::string_view column, std::uint32_t first, std::uint32_t last,
                          double value);
[[nodiscard]] Formula sum(std::string_view column, std::uint32_t first, std::uint32_t last,
                          std::size_t value);

// COUNTA(C2:C{last}), the non-empty cells of column C; SUM(0) below row 2.
[[nodiscard]] Formula count(std::uint32_t last, std::size_t value);

// The letters of a zero-based column index: 0 is A, 26 is AA.
[[nodiscard]] std::string column_name(std::uint32_t column);

struct Column {
  std::string_view title = {};
  double width = 0;
};

// Sets the width of each column i and writes its title at row 0 in the
// header format; the first writer error stops it.
[[nodiscard]] Status headers(Sheet& sheet, std::span<const Column> columns);

// Writes the text "Total" in column A and `value` in `column`, both in
// `format`, after giving the whole row that format.
[[nodiscard]] Status write_total(Sheet& sheet, std::uint32_t row, std::uint32_t column,
                                 const Formula& value, const Format& format);

struct PageSetup {
  std::uint32_t header_row = 0;      // rows 0 ..= this repeat and stay in view
  std::uint32_t frozen_columns = 0;  // columns kept in view while scrolling
  std::uint32_t columns = 0;         // printed columns, from A
  std::uint32_t last_row = 0;        // the last printed row
  bool landscape = false;
};

// US Letter, half-inch margins, one page wide, the footer label left and
// "Page n of N" right, the header rows repeated, the print area, frozen
// panes. Beyond the sheet: the row/column limit error.
[[nodiscard]] Status setup_unfiltered(Sheet& sheet, const PageSetup& page);
// The same plus an autofilter over rows header_row ..= last_data_row.
[[nodiscard]] Status setup(Sheet& sheet, const PageSetup& page, std::uint32_t last_data_row);

// The page footer: "&L" + the label with every "&" doubled + "&RPage &P of &N".
[[nodiscard]] std::string footer_text(std::string_view label);

// "2025-03-03, 2025-03-10"; empty for no dates.
[[nodiscard]] std::string work_dates(std::span<const Date> dates);

// "Fri Mar 14", "Sun Jan 5".
[[nodiscard]] std::string short_date(Date date);

// "7:05 AM", "12:30 PM"; hours 0 and 12 are shown as 12.
[[nodiscard]] std::string clock(Time time);

// Whole cents as currency units, the value of a money cell.
[[nodiscard]] double currency(std::int64_t cents);

// Whole minutes as a fraction of a day, the value of an "[h]:mm" cell.
[[nodiscard]] double day_fraction(std::uint32_t minutes);

}  // namespace kelvo::exports::xlsx
