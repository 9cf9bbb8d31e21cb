// Budget tables brought in as XLSX workbooks or CSV files: each sheet's rows
// are numbered, its header row found (or taken from the user's mapping), and
// every row below read into a priced line or a refusal.
//
// Limits bound the work on hostile files and are tested as early as they
// can be: 16 MiB of file, 128 MiB declared by the workbook's members (and
// never more inflated than declared), 20,000 numbered rows per read, cells
// in columns 0 to 255. A failure returns no partial result; a bad data row
// never fails the read.
// Pure; safe from any thread.
#pragma once

#include "parsers/budget/mapping.hpp"
#include "parsers/budget/row.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::parsers::budget_import {

struct BudgetRowError {
  std::optional<std::string> sheet = {};  // none for a CSV file
  std::uint32_t row = 0;
  std::string message = {};
  friend bool operator==(const BudgetRowError&, const BudgetRowError&) = default;
};

struct BudgetImport {
  std::vector<BudgetImportRow> rows = {};         // sheet by sheet, row by row
  std::vector<BudgetRowError> errors = {};        // in the same order
  std::vector<BudgetColumnMapping> mapping = {};  // one per sheet read
  std::vector<std::string> skipped_sheets = {};   // summary sheets passed over
  friend bool operator==(const BudgetImport&, const BudgetImport&) = default;
};

enum class BudgetImportErrorKind : std::uint8_t {
  Csv,                // the CSV reader's fault, in `detail`
  Workbook,           // the XLSX reader's fault, in `detail`
  NoTable,            // no sheet holds a recognisable header
  MappingNotApplied,  // the user's mapping fits no sheet or row
  TooLarge,           // more than 16 MiB of file
  TooManyCells,       // more than 20,000 rows, or a cell past column 256
  Archive,            // the zip reader's fault, in `detail`
  Expanded,           // members declare more than 128 MiB
};

struct BudgetImportError {
  BudgetImportErrorKind kind = BudgetImportErrorKind::NoTable;
  std::string detail = {};  // the wrapped reader's description, where there is one
  friend bool operator==(const BudgetImportError&, const BudgetImportError&) = default;
};

// The sentence shown to the user.
[[nodiscard]] std::string to_string(const BudgetImportError& error);

// One row of a sheet: its number (worksheet row, or CSV line) and its cells,
// the cell at position i being the cell of column i.
struct NumberedRow {
  std::uint32_t number = 0;
  std::vector<std::string> cells = {};
};

// The table of one sheet (`sheet` none for CSV): one mapping, its rows and
// refusals, no skipped sheets. None when the rows hold no header; the error
// MappingNotApplied when a mapping is given and fits neither the sheet nor
// any row.
[[nodiscard]] std::expected<std::optional<BudgetImport>, BudgetImportError> read_table(
    std::span<const NumberedRow> rows, const std::optional<std::string>& sheet,
    const std::optional<BudgetColumnMapping>& mapping);

// Summary sheets ("Top Sheet", "Fringe Groups", "GLOBALS", …), compared as
// headings are.
[[nodiscard]] bool auxiliary_sheet(std::string_view name);

[[nodiscard]] std::expected<BudgetImport, BudgetImportError> parse_csv(
    std::string_view bytes, const std::optional<BudgetColumnMapping>& mapping);

[[nodiscard]] std::expected<BudgetImport, BudgetImportError> parse_xlsx(
    std::span<const std::uint8_t> bytes, const std::optional<BudgetColumnMapping>& mapping);

}  // namespace kelvo::parsers::budget_import
