// A reader of XLSX workbooks over a zip archive held in memory: the sheet
// list, shared strings (phonetic runs skipped, `_xHHHH_` escapes decoded),
// the number formats of cell styles, and worksheet cells in document order,
// cells without a reference placed after their neighbour.
//
// Every part is hostile input: a part carrying a DOCTYPE is refused (no DTD
// is ever processed, no entity loaded), parts are inflated under the
// archive's caps, and a formula cell without a cached result reads as an
// error value rather than as empty. Chart, dialog and macro sheets are not
// listed: only worksheets are.
// A Workbook is used from one thread at a time; it borrows the bytes.
#pragma once

#include "parsers/xlsx/zip_archive.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::parsers::xlsx {

enum class CellKind : std::uint8_t {
  Empty,    // no value (a formatted blank cell)
  Number,   // integer or floating point, in `number`
  Text,     // shared, inline or formula string
  Boolean,  // `number` is 1 or 0
  Error,    // a spreadsheet error code, or a formula with no saved result
  Date,     // ISO 8601 date-time text, kept as written
};

struct Cell {
  std::uint32_t row = 0;     // 0-based
  std::uint32_t column = 0;  // 0-based
  CellKind kind = CellKind::Empty;
  std::string text = {};        // the display text of the value
  double number = 0;            // for Number and Boolean
  bool percent_format = false;  // built-in format 9 or 10, or a code with "%"
};

// The text of a formula cell that carries no saved result.
inline constexpr std::string_view missing_formula_result = "#N/A (formula without a saved result)";

class Workbook {
 public:
  // Reads the workbook's structure, shared strings and styles; worksheets
  // are read later, one at a time. `allowance` bounds the inflated bytes of
  // every part read, this call and the sheets together. Fails with a
  // description of the fault.
  [[nodiscard]] static std::expected<Workbook, std::string> open(const ZipArchive& archive,
                                                                 std::uint64_t allowance);

  // The worksheet names in workbook order.
  [[nodiscard]] std::vector<std::string> sheet_names() const;

  // Calls `visit` for every cell of the sheet in document order until it
  // returns false. Fails for an unknown sheet or an unreadable part or cell.
  [[nodiscard]] std::expected<void, std::string> read_cells(
      std::string_view sheet, const std::function<bool(const Cell&)>& visit);

 private:
  struct Sheet {
    std::string name;
    std::string part;
  };
  Workbook(const ZipArchive& archive, std::uint64_t allowance)
      : archive_(&archive), allowance_(allowance) {}

  const ZipArchive* archive_;
  std::uint64_t allowance_;
  std::vector<Sheet> sheets_ = {};
  std::vector<std::string> shared_strings_ = {};
  std::vector<bool> percent_styles_ = {};  // by cell style index
};

}  // namespace kelvo::parsers::xlsx
