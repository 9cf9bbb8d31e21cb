/*
 * Turns the bytes of a CSV file or an XLSX workbook into budget rows, per-row errors and a record
 * of the column layout used. Both entry points check size limits, gather the input as numbered
 * rows of text cells, and pass them to one table reader, which finds the header and parses the
 * rows below it. A workbook goes through that reader sheet by sheet, and the results are merged. A
 * caller's mapping replaces header detection, and failing to apply it is an error. A row that
 * cannot be parsed is recorded next to the good ones, while a broken file or an exceeded limit
 * ends the import.
 */
#include "parsers/budget/budget_import.hpp"

#include "parsers/text/csv.hpp"
#include "parsers/xlsx/workbook.hpp"
#include "parsers/xlsx/zip_archive.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace kelvo::parsers::budget_import {

namespace {

// The messages in to_string spell these limits out as text, so a changed value needs its message
// changed too.
constexpr std::size_t max_file_bytes = 16 * 1024 * 1024;
constexpr std::uint64_t max_expanded_bytes = 128 * 1024 * 1024;
constexpr std::size_t max_rows = 20'000;
constexpr std::size_t max_columns = 256;

BudgetImportError error(BudgetImportErrorKind kind, std::string detail = {}) {
  return {.kind = kind, .detail = std::move(detail)};
}

// Moves the elements out, so the source keeps its length but its elements are left unspecified.
template <class T>
void append(std::vector<T>& to, std::vector<T>& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Leaves skipped_sheets alone: read_table never fills it, and parse_xlsx sets it after the last
// merge.
void append(BudgetImport& to, BudgetImport& from) {
  append(to.rows, from.rows);
  append(to.errors, from.errors);
  append(to.mapping, from.mapping);
}

// The header row and its layout, or none.
struct Header {
  // Position within the rows passed in, not the row number in the file; the two differ when
  // earlier rows are blank or missing.
  std::size_t index;
  BudgetColumns columns;
};

// With a rate-less layout at index 1 and one with a rate at index 8, the result is index 8, and
// the rows between them are never parsed.
std::optional<Header> detect_header(std::span<const NumberedRow> rows) {
  std::optional<Header> first;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto columns = BudgetColumns::detect(rows[i].cells);
    if (!columns) continue;
    // A layout with a rate column wins over an earlier one without.
    if (columns->rate) return Header{i, *columns};
    if (!first) first = Header{i, *columns};
  }
  return first;
}

// Matches on the file's own row number and also requires the columns to be valid for that row's
// width, so a mapping made for a wider header yields none.
std::optional<Header> mapped_header(std::span<const NumberedRow> rows,
                                    const BudgetColumnMapping& mapping) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].number == mapping.header_row && mapping.columns.valid(rows[i].cells.size())) {
      return Header{i, mapping.columns};
    }
  }
  return std::nullopt;
}

// The text a workbook cell hands to the row reader: a number in a
// percentage format is written as its percentage with two decimals.
std::string cell_text(const xlsx::Cell& cell) {
  if (!cell.percent_format) return cell.text;
  std::optional<double> value;
  if (cell.kind == xlsx::CellKind::Number || cell.kind == xlsx::CellKind::Boolean) {
    value = cell.number;
  } else if (cell.kind == xlsx::CellKind::Text) {
    double parsed = 0;
    const char* end = cell.text.data() + cell.text.size();
    const auto result = std::from_chars(cell.text.data(), end, parsed);
    // The whole text must be a number: "0.2" becomes "20.00%", but "0.2 x" stops short of the end
    // and is passed on unchanged.
    if (result.ec == std::errc() && result.ptr == end && !cell.text.empty()) value = parsed;
  }
  if (!value) return cell.text;
  // The stored value is a fraction, so 0.125 comes out as "12.50%".
  return fmt::format("{:.2f}%", *value * 100);
}

}  // namespace

std::string to_string(const BudgetImportError& e) {
  switch (e.kind) {
    case BudgetImportErrorKind::Csv:
      return "Could not read the budget CSV: " + e.detail;
    case BudgetImportErrorKind::Workbook:
      return "Could not read the budget workbook: " + e.detail;
    case BudgetImportErrorKind::NoTable:
      return "No budget table found. Include a Description or Item column and a Rate or Total "
             "column.";
    case BudgetImportErrorKind::MappingNotApplied:
      return "The chosen header row or column mapping could not be applied to the selected sheet.";
    case BudgetImportErrorKind::TooLarge:
      return "Budget files must be 16 MiB or smaller.";
    case BudgetImportErrorKind::TooManyCells:
      return "Budget imports support up to 20,000 rows and 256 columns.";
    case BudgetImportErrorKind::Archive:
      return "Could not read the budget workbook archive: " + e.detail;
    case BudgetImportErrorKind::Expanded:
      return "The workbook expands beyond the 128 MiB import limit.";
  }
  return "The budget file could not be read.";
}

bool auxiliary_sheet(std::string_view name) {
  // Entries are compared with the output of normalised_heading, so a new one must be written in
  // that form.
  static constexpr std::array<std::string_view, 7> names = {
      "tags", "summary", "fringes", "globals", "topsheet", "fringegroups", "budgetsummary"};
  const std::string normalised = normalised_heading(name);
  return std::find(names.begin(), names.end(), normalised) != names.end();
}

// Has three outcomes: a table, an empty optional when no header is detected, or an error when a
// given mapping does not fit. The empty case cannot occur with a mapping.
std::expected<std::optional<BudgetImport>, BudgetImportError> read_table(
    std::span<const NumberedRow> rows, const std::optional<std::string>& sheet,
    const std::optional<BudgetColumnMapping>& mapping) {
  std::optional<Header> header;
  if (mapping) {
    if (mapping->sheet != sheet)
      return std::unexpected(error(BudgetImportErrorKind::MappingNotApplied));
    header = mapped_header(rows, *mapping);
    if (!header) return std::unexpected(error(BudgetImportErrorKind::MappingNotApplied));
  } else {
    header = detect_header(rows);
    if (!header) return std::optional<BudgetImport>();
  }

  BudgetImport table;
  const NumberedRow& header_row = rows[header->index];
  table.mapping.push_back({.sheet = sheet,
                           .header_row = header_row.number,
                           .headings = header_row.cells,
                           .columns = header->columns});
  for (const NumberedRow& row : rows.subspan(header->index + 1)) {
    if (BudgetColumns::detect(row.cells)) continue;  // a repeated header
    // The loop variable does not hide the row namespace, because a name before :: is looked up
    // only among namespaces and types. An outcome that is neither a line nor a refusal adds
    // nothing to the table.
    const RowOutcome outcome = row::parse_line(row.cells, header->columns);
    if (const auto* line = std::get_if<BudgetImportRow>(&outcome)) {
      BudgetImportRow& kept = table.rows.emplace_back(*line);
      // The parser is given only the cells, so the row's origin is filled in here.
      kept.row = row.number;
      kept.sheet = sheet;
    } else if (const auto* refusal = std::get_if<RowRefusal>(&outcome)) {
      table.errors.push_back(
          {.sheet = sheet, .row = row.number, .message = std::string(to_string(*refusal))});
    }
  }
  return table;
}

std::expected<BudgetImport, BudgetImportError> parse_csv(
    std::string_view bytes, const std::optional<BudgetColumnMapping>& mapping) {
  if (bytes.size() > max_file_bytes) return std::unexpected(error(BudgetImportErrorKind::TooLarge));
  csv::Reader reader(bytes, max_columns + 1);
  csv::Record record;
  std::vector<NumberedRow> rows;
  while (true) {
    const auto read = reader.next(record);
    if (!read)
      return std::unexpected(error(BudgetImportErrorKind::Csv, csv::to_string(read.error())));
    if (!*read) break;
    if (const auto valid = csv::check_utf8(record); !valid) {
      return std::unexpected(error(BudgetImportErrorKind::Csv, csv::to_string(valid.error())));
    }
    // Tested before the push, so row 20,000 is accepted and the next one refused. Header rows and
    // any rows above them count too.
    if (rows.size() == max_rows || record.field_count > max_columns) {
      return std::unexpected(error(BudgetImportErrorKind::TooManyCells));
    }
    // Clamped so that the narrowing cast below cannot wrap to a small, misleading line number.
    const auto line =
        std::min<std::uint64_t>(record.position.line, std::numeric_limits<std::uint32_t>::max());
    rows.push_back({.number = static_cast<std::uint32_t>(line), .cells = record.fields});
  }
  auto table = read_table(rows, std::nullopt, mapping);
  if (!table) return std::unexpected(table.error());
  if (!*table) return std::unexpected(error(BudgetImportErrorKind::NoTable));
  return **std::move(table);
}

std::expected<BudgetImport, BudgetImportError> parse_xlsx(
    std::span<const std::uint8_t> bytes, const std::optional<BudgetColumnMapping>& mapping) {
  if (bytes.size() > max_file_bytes) return std::unexpected(error(BudgetImportErrorKind::TooLarge));
  const auto archive = xlsx::ZipArchive::open(bytes);
  if (!archive) return std::unexpected(error(BudgetImportErrorKind::Archive, archive.error()));
  // Counting down avoids overflowing a sum of declared sizes: after a 100 MiB member 28 MiB
  // remain, so a 40 MiB one is refused before the workbook is opened.
  std::uint64_t allowance = max_expanded_bytes;
  for (std::uint64_t i = 0; i < archive->member_count(); ++i) {
    const auto size = archive->declared_size(i);
    if (!size) return std::unexpected(error(BudgetImportErrorKind::Archive, size.error()));
    if (*size > allowance) return std::unexpected(error(BudgetImportErrorKind::Expanded));
    allowance -= *size;
  }
  auto book = xlsx::Workbook::open(*archive, max_expanded_bytes);
  if (!book) return std::unexpected(error(BudgetImportErrorKind::Workbook, book.error()));

  BudgetImport main;
  BudgetImport auxiliary;
  std::size_t row_count = 0;
  for (const std::string& name : book->sheet_names()) {
    // A mapping without a sheet name differs from every name, so all sheets are skipped and the
    // import ends as MappingNotApplied.
    if (mapping && mapping->sheet != name) continue;
    std::vector<NumberedRow> rows;
    // The callback can only return a bool, so the reason for stopping early is carried out through
    // this variable.
    std::optional<BudgetImportError> stop;
    const auto read = book->read_cells(name, [&](const xlsx::Cell& cell) {
      if (cell.kind == xlsx::CellKind::Empty) return true;
      if (cell.column >= max_columns) {
        stop = error(BudgetImportErrorKind::TooManyCells);
        return false;
      }
      // A change of row number starts a new row, which relies on the cells of one row arriving
      // together. Rows without filled cells are never created, hence the stored number, which is
      // the zero-based index plus one.
      if (rows.empty() || rows.back().number != cell.row + 1) {
        // One count for the whole workbook: two sheets cannot each take the limit.
        if (++row_count > max_rows) {
          stop = error(BudgetImportErrorKind::TooManyCells);
          return false;
        }
        rows.push_back({.number = cell.row + 1});
      }
      std::vector<std::string>& cells = rows.back().cells;
      // Gaps are padded with empty strings to keep cells lined up with the header: values in
      // columns 1 and 3 alone give four cells, with 0 and 2 empty.
      if (cells.size() <= cell.column) cells.resize(cell.column + 1);
      cells[cell.column] = cell_text(cell);
      return true;
    });
    if (!read) return std::unexpected(error(BudgetImportErrorKind::Workbook, read.error()));
    if (stop) return std::unexpected(*stop);
    auto table = read_table(rows, name, mapping);
    if (!table) return std::unexpected(table.error());
    if (!*table) continue;
    // A sheet the caller picked through a mapping counts as main whatever its name.
    append(!mapping && auxiliary_sheet(name) ? auxiliary : main, **table);
  }
  if (!main.mapping.empty()) {
    // Auxiliary sheets are listed as skipped only if they held a table. The sheet name is set in
    // each of these entries, since read_table was given one.
    for (const BudgetColumnMapping& m : auxiliary.mapping) main.skipped_sheets.push_back(*m.sheet);
    return main;
  }
  // With no table elsewhere, the auxiliary sheets become the result instead of being dropped.
  if (!auxiliary.mapping.empty()) return auxiliary;
  return std::unexpected(
      error(mapping ? BudgetImportErrorKind::MappingNotApplied : BudgetImportErrorKind::NoTable));
}

}  // namespace kelvo::parsers::budget_import
