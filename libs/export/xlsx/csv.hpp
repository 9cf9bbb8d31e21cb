// CSV text of the workbook's sheets, and the one record encoding of every
// CSV the application composes: each field quoted, quotes doubled, records
// ended by CR LF, UTF-8 without a byte-order mark. A field that a
// spreadsheet would read as a formula gets an apostrophe after its opening
// quote: one that starts with TAB, CR or LF, or whose first character past
// any leading Unicode white space is "=", "+", "-", "@" or their full-width
// forms. The field itself is written untrimmed.
// Pure functions; safe from any thread.
#pragma once

#include "export/xlsx/rows.hpp"
#include "export/xlsx/workbook_error.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::exports::xlsx {

enum class Worksheet : std::uint8_t { Stripboard, ShotList, Dood, Crew };

namespace csv {

// Appends one record of `fields` to `out`. Never fails.
void record(std::string& out, std::span<const std::string_view> fields);

template <std::size_t N>
void record(std::string& out, const std::array<std::string_view, N>& fields) {
  record(out, std::span<const std::string_view>(fields));
}

// The sheet as CSV text: its header record, then one record per row. The
// parameter error "Each DOOD row must have one cell for each shoot day"
// when a DOOD row's codes do not match the schedule days.
[[nodiscard]] Result<std::string> export_csv(const ProjectRows& rows, Worksheet sheet);

}  // namespace csv
}  // namespace kelvo::exports::xlsx
