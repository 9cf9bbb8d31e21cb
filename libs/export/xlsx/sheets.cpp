/*
 * Writes the shot list, crew and breakdown sheets, which share one shape: a header in row 0, one
 * row per record, then a total row. While writing the records each function also adds up the
 * figures that its total formulas need as cached results, so a change to which cells are written
 * has to be matched in those sums. A value that is absent generally leaves its cell unwritten
 * rather than zero. The first write error is returned at once, with the sheet already added to the
 * workbook.
 */
#include "export/xlsx/sheets.hpp"

#include "export/xlsx/cells.hpp"
#include "export/xlsx/texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

namespace kelvo::exports::xlsx {
namespace {

constexpr std::string_view call_format = "h:mm AM/PM";
constexpr double seconds_per_day = 86'400.0;

// Spreadsheets store a time of day as a fraction of a day: 7:30 is 27,000 seconds, or 0.3125. The
// floating-point factors keep the division from truncating.
double day_fraction(Time time) {
  return (time.hour() * 3600.0 + time.minute() * 60.0 + time.second() + time.nanosecond() / 1e9) /
         seconds_per_day;
}

std::uint32_t row_count(std::size_t rows) { return static_cast<std::uint32_t>(rows); }

}  // namespace

Status write_shot_list(Workbook& workbook, std::span<const ShotRow> rows) {
  auto added = workbook.add_sheet("Shot list");
  if (!added) return std::unexpected(added.error());
  Sheet& sheet = *added;
  static constexpr std::array<Column, 10> columns{{{"Day", 5},
                                                   {"Sc", 5},
                                                   {"Shot", 6},
                                                   {"Subject", 38},
                                                   {"Framing", 9},
                                                   {"Lens", 13},
                                                   {"Movement", 24},
                                                   {"Cam", 5},
                                                   {"Setup min", 10},
                                                   {"Captured at", 32}}};
  if (auto done = headers(sheet, columns); !done) return done;
  const Format plain = text();
  const Format bold = made_bold(plain);
  const Format centred = aligned(plain, Align::Center);
  std::size_t coded = 0;
  std::size_t setup_minutes = 0;
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    const ShotRow& row = rows[i];
    const Shot& shot = *row.shot;
    const std::uint32_t r = i + 1;
    // A shot whose scene is on no shoot day keeps an empty Day cell.
    if (row.day) {
      if (auto done = sheet.number(r, 0, *row.day); !done) return done;
    }
    // Held in a local because the table below stores only a view of it.
    const std::string lens = lens_text(row.lens, shot);
    const std::array<std::pair<std::uint32_t, std::string_view>, 5> texts{{
        {1, row.scene->script.number.value_or("")},
        {3, row.subject},
        {4, shot.framing},
        {5, lens},
        {6, shot.movement},
    }};
    for (const auto& [column, value] : texts) {
      if (auto done = sheet.string(r, column, value, plain); !done) return done;
    }
    if (auto done = sheet.string(r, 2, shot.code, bold); !done) return done;
    if (auto done = sheet.string(r, 7, shot.camera_label, centred); !done) return done;
    if (auto done = sheet.number(r, 8, shot.setup_minutes); !done) return done;
    if (shot.captured_at) {
      if (auto done = sheet.string(r, 9, captured_text(*shot.captured_at), plain); !done) {
        return done;
      }
    }
    // Shots without a code still get a row but are not part of the cached shot count.
    coded += shot.code.empty() ? 0 : 1;
    setup_minutes += shot.setup_minutes;
  }
  const std::uint32_t n = row_count(rows.size());
  // n + 1 serves both numberings: it is the zero-based index of the total row and the one-based
  // number of the last record. With three shots, the records are sheet rows 2 to 4, the sum covers
  // I2 to I4, and the total lands in row 5.
  const std::uint32_t total_row = n + 1;
  const Format sum_format = total();
  if (auto done = sheet.row_format(total_row, sum_format); !done) return done;
  // The word is part of the number format, so the cell shows "12 shots" while its value remains
  // the number 12.
  if (auto done = sheet.formula(total_row, 2, count(n + 1, coded),
                                with_number_format(sum_format, "0 \"shots\""));
      !done) {
    return done;
  }
  if (auto done = sheet.string(total_row, 6, "Total setup", aligned(sum_format, Align::Right));
      !done) {
    return done;
  }
  if (auto done = sheet.formula(total_row, 8, sum("I", 2, n + 1, setup_minutes), sum_format);
      !done) {
    return done;
  }
  // Passing n ends the filter at the last record, above the total row.
  return setup(sheet,
               {.header_row = 0,
                .frozen_columns = 3,
                .columns = 10,
                .last_row = total_row,
                .landscape = true},
               n);
}

// crew_day may be null, when the project has no shoot days; it affects only the heading of the
// call column, not the times below it.
Status write_crew(Workbook& workbook, std::span<const CrewRow> rows, const ShootDay* crew_day) {
  auto added = workbook.add_sheet("Crew");
  if (!added) return std::unexpected(added.error());
  Sheet& sheet = *added;
  static constexpr std::array<Column, 4> columns{
      {{"Department", 18}, {"Position", 20}, {"Name", 16}, {"Phone", 15}}};
  if (auto done = headers(sheet, columns); !done) return done;
  const Format head = header();
  const std::string call_title =
      crew_day != nullptr ? fmt::format("Day {} call", crew_day->day_num) : "Call";
  // The last two headings are written by hand because the call title depends on the day, which the
  // constant column table cannot express.
  if (auto done = sheet.column_width(4, 10); !done) return done;
  if (auto done = sheet.string(0, 4, call_title, head); !done) return done;
  if (auto done = sheet.column_width(5, 26); !done) return done;
  if (auto done = sheet.string(0, 5, "Work dates", head); !done) return done;
  const Format plain = text();
  const Format call = {.number_format = std::string(call_format)};
  std::size_t named = 0;
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    const CrewRow& row = rows[i];
    const std::uint32_t r = i + 1;
    const std::string dates = work_dates(row.work_dates);
    const std::array<std::string_view, 4> texts{row.department, row.position, row.name, row.phone};
    for (std::uint32_t c = 0; c < texts.size(); ++c) {
      if (auto done = sheet.string(r, c, texts[c], plain); !done) return done;
    }
    // Stored as a number, not text, so that MIN in the total row can find the earliest call.
    if (auto done = sheet.number(r, 4, day_fraction(row.call), call); !done) return done;
    if (auto done = sheet.string(r, 5, dates, plain); !done) return done;
    named += row.name.empty() ? 0 : 1;
  }
  const std::uint32_t n = row_count(rows.size());
  const std::uint32_t total_row = n + 1;
  const Format sum_format = total();
  if (auto done = sheet.row_format(total_row, sum_format); !done) return done;
  if (auto done = sheet.formula(total_row, 2, count(n + 1, named),
                                with_number_format(sum_format, "0 \"crew\""));
      !done) {
    return done;
  }
  if (auto done = sheet.string(total_row, 3, "First call", aligned(sum_format, Align::Right));
      !done) {
    return done;
  }
  Status first_call;
  // Without crew the total is in row 2, where MIN(E2:E1) would include its own cell. An empty text
  // is shown instead of a time, since 0 would read as midnight.
  if (rows.empty()) {
    first_call = sheet.formula(total_row, 4, formula("\"\"", std::string()), sum_format);
  } else {
    // std::ranges::min requires at least one element, which the branch above guarantees. Calls at
    // 7:30 and 6:00 give 0.25, shown as 6:00 AM.
    const auto earliest = std::ranges::min(rows, {}, &CrewRow::call).call;
    first_call = sheet.formula(total_row, 4,
                               formula(fmt::format("MIN(E2:E{})", n + 1), day_fraction(earliest)),
                               with_number_format(sum_format, call_format));
  }
  if (!first_call) return first_call;
  return setup(sheet, {.header_row = 0, .columns = 6, .last_row = total_row}, n);
}

// Writes one row per tag, so an element tagged in several scenes appears once for each tag, with
// that tag's own quantity and notes.
Status write_breakdown(Workbook& workbook, std::span<const BreakdownRow> rows) {
  auto added = workbook.add_sheet("Breakdown");
  if (!added) return std::unexpected(added.error());
  Sheet& sheet = *added;
  static constexpr std::array<Column, 6> columns{{{"Sc", 6},
                                                  {"Category", 18},
                                                  {"Element", 24},
                                                  {"Quantity", 10},
                                                  {"Notes", 42},
                                                  {"Packed", 10}}};
  if (auto done = headers(sheet, columns); !done) return done;
  const Format plain = text();
  std::size_t quantity = 0;
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    const BreakdownRow& row = rows[i];
    const std::uint32_t r = i + 1;
    const std::array<std::pair<std::uint32_t, std::string_view>, 4> texts{{
        {0, row.scene->script.number.value_or("")},
        {1, row.element->category},
        {2, row.element->name},
        {4, row.tag->notes},
    }};
    for (const auto& [column, value] : texts) {
      if (auto done = sheet.string(r, column, value, plain); !done) return done;
    }
    if (auto done = sheet.number(r, 3, row.tag->quantity); !done) return done;
    // The cell has three states: true, false, or empty when the metadata has no such entry or
    // holds something other than a boolean. An unknown state is thus not shown as unpacked.
    if (const json::Value* packed = row.element->metadata.find("packed")) {
      if (packed->is_bool()) {
        if (auto done = sheet.boolean(r, 5, packed->as_bool()); !done) return done;
      }
    }
    quantity += row.tag->quantity;
  }
  const std::uint32_t n = row_count(rows.size());
  const std::uint32_t total_row = n + 1;
  const Format sum_format = total();
  if (auto done = sheet.row_format(total_row, sum_format); !done) return done;
  if (auto done = sheet.string(total_row, 2, "Total", sum_format); !done) return done;
  // With two tags of quantity 2 and 3, the formula sums D2 to D3 and the cached result is 5.
  if (auto done = sheet.formula(total_row, 3, sum("D", 2, n + 1, quantity), sum_format); !done) {
    return done;
  }
  return setup(sheet, {.header_row = 0, .columns = 6, .last_row = total_row, .landscape = true}, n);
}

}  // namespace kelvo::exports::xlsx
