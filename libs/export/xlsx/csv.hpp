// CSV text of the workbook's sheets, and the one record encoding of every
// CSV the application composes: each field quoted, quotes doubled, records
// ended by CR LF, UTF-8 without a byte-order mark. A field that a
// spreadsheet would read as a formula gets an apostrophe after its opening
// quote: one that starts with TAB, CR or LF, or whose first character past
// any leading Unicode white space is "=", "+", "-", "@" or their full-width
// forms. The field itself is written untrimmed.
// Pure functions; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "export/xlsx/rows.hpp"
#include "export/xlsx/workbook_error.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::exports::xlsx {

// The sheets a CSV export can name; the interface sends one by its name.
#define KELVO_WORKSHEET(X) X(Stripboard) X(ShotList) X(Dood) X(Crew)
enum class Worksheet : std::uint8_t { KELVO_WORKSHEET(KELVO_ENUMERATOR) };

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

// Described under the desktop's output module: it reaches the interface
// only as part of an export request.
template <>
struct kelvo::json::Describe<kelvo::exports::xlsx::Worksheet> {
  static constexpr std::string_view name = "Worksheet";
  static constexpr std::string_view module = "kelvo_desktop::output";
  static constexpr auto variants =
      KELVO_ENUM_NAMES(kelvo::exports::xlsx::Worksheet, KELVO_WORKSHEET);
};
#undef KELVO_WORKSHEET
