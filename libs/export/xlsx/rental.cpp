/*
 * Builds a rental request as a one-sheet workbook and returns its bytes. The report is computed
 * first, so a request it rejects fails before a workbook is created. One Writer then moves down
 * the sheet, and its row cursor and list of subtotal cells are shared state: the groups must come
 * before the closing notes, which add up the subtotals they recorded. The first failing step ends
 * the export with its error, so a half-written workbook is not returned.
 */
#include "export/xlsx/rental.hpp"

#include "core/production_settings/project_defaults.hpp"
#include "core/reports/rental.hpp"
#include "export/xlsx/cells.hpp"
#include "export/xlsx/workbook.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <string>

namespace kelvo::exports::xlsx::rental {
namespace {

namespace report = reports::rental;

// 1980-01-01T00:00:00Z: the same bytes for the same request, whenever made.
constexpr std::time_t fixed_creation = 315'532'800;

WorkbookError report_error(report::RentalError error) {
  return parameter_error(std::string(report::to_string(error)));
}

// Borrows the sheet, which must outlive it. `row` counts from zero as the cell calls do, while
// formula texts need the sheet's own numbering, one higher.
struct Writer {
  Sheet& sheet;
  Format header_format = header();
  Format total_format = total();
  Format money = xlsx::money();
  Format total_money = xlsx::total_money();
  std::uint32_t row = 4;  // the next free row index
  std::vector<std::string> subtotals = {};

  // Writes one gear row. Quantity 2 for 3 days at 40.00 gives 240.00. If days or rate is missing
  // its cell stays blank, COUNT finds fewer than three numbers and the estimate is an empty text,
  // which the SUM over the column ignores.
  Status item(const report::RentalGear& gear) {
    const auto estimate = report::estimate_cents(gear);
    if (!estimate) return std::unexpected(report_error(estimate.error()));
    const std::uint32_t r = row + 1;
    if (auto done = sheet.string(row, 0, gear.name); !done) return done;
    if (auto done = sheet.number(row, 1, static_cast<double>(gear.quantity)); !done) return done;
    if (gear.rental.rental_days) {
      if (auto done = sheet.number(row, 2, *gear.rental.rental_days); !done) return done;
    }
    if (gear.rental.daily_rate_cents) {
      if (auto done = sheet.number(row, 3, currency(*gear.rental.daily_rate_cents), money); !done) {
        return done;
      }
    }
    // A priced item stores its number: a reader that shows stored results
    // would otherwise show an unformatted text.
    Formula value{.text = fmt::format("IF(COUNT(B{0}:D{0})=3,B{0}*C{0}*D{0},\"\")", r)};
    // The cached result must be what the formula computes, a number for a priced item and an empty
    // text otherwise. The outer optional was the error case; this inner one tells whether there is
    // a price.
    if (*estimate) {
      value.cached = currency(**estimate);
    } else {
      value.cached = std::string();
    }
    ++row;
    return sheet.formula(row - 1, 4, value, money);
  }

  // With `row` at 4, the heading is sheet row 5 and two items fill rows 6 and 7. The subtotal in
  // row 8 then sums E6 to E7, and the cursor moves to index 9, which leaves row 9 blank before the
  // next group.
  Status group(const report::RentalGroup& group) {
    const std::string heading =
        fmt::format("{} \u00b7 {}", group.vendor.value_or("Vendor unassigned"), group.department);
    if (auto done = sheet.string(row, 0, heading, header_format); !done) return done;
    const std::uint32_t first = row + 2;
    ++row;
    for (const auto& gear : group.gear) {
      if (auto done = item(gear); !done) return done;
    }
    const std::uint32_t s = row + 1;
    if (auto done = sheet.string(row, 0, "Subtotal", total_format); !done) return done;
    if (auto done = sheet.formula(row, 4, sum("E", first, s - 1, currency(group.estimate_cents)),
                                  total_money);
        !done) {
      return done;
    }
    subtotals.push_back(fmt::format("E{}", s));
    row += 2;
    return {};
  }

  Status notes(const report::RentalRfq& rfq) {
    if (subtotals.empty()) {
      if (auto done = sheet.string(row++, 0, "No gear matches the requested filters."); !done) {
        return done;
      }
    }
    // The grand total adds only the subtotal cells, as in SUM(E8,E12), so no item is counted
    // twice. Without groups the argument is a plain 0, because SUM() with nothing in it is not a
    // valid formula.
    const std::string cells =
        subtotals.empty() ? "0" : fmt::format("{}", fmt::join(subtotals, ","));
    if (auto done = sheet.string(row, 0, "Grand total", total_format); !done) return done;
    if (auto done = sheet.formula(
            row, 4, formula(fmt::format("SUM({})", cells), currency(rfq.estimate_cents)),
            total_money);
        !done) {
      return done;
    }
    ++row;
    if (rfq.unpriced > 0) {
      const std::string line =
          fmt::format("{} unpriced items are excluded from estimates.", rfq.unpriced);
      if (auto done = sheet.string(row++, 0, line); !done) return done;
    }
    static constexpr std::array<std::string_view, 4> asks{
        "Delivery location, date, and time", "Pickup location, date, and time",
        "Vendor representative", "Quote number and validity"};
    for (const std::string_view ask : asks) {
      if (auto done = sheet.string(row++, 0, ask); !done) return done;
    }
    // Comes last because `row` is then one past the final line, which makes row - 1 the last row
    // in use.
    return setup_unfiltered(sheet, {.header_row = 3, .columns = 6, .last_row = row - 1});
  }
};

Status write_sheet(Sheet& sheet, const ProjectSnapshot& snapshot, const report::RentalRfq& rfq) {
  const std::array<std::string, 3> heading{snapshot.project.title, snapshot.project.prodco,
                                           project_defaults(snapshot.project).currency};
  for (std::uint32_t i = 0; i < heading.size(); ++i) {
    if (auto done = sheet.string(i, 0, heading[i]); !done) return done;
  }
  static constexpr std::array<Column, 6> columns{{{"Equipment", 45},
                                                  {"Qty", 8},
                                                  {"Rental days", 12},
                                                  {"Daily rate", 14},
                                                  {"Estimate", 14},
                                                  {"Vendor quote", 15}}};
  Writer writer{.sheet = sheet};
  for (std::uint32_t i = 0; i < columns.size(); ++i) {
    if (auto done = sheet.column_width(i, columns[i].width); !done) return done;
    // The titles go on row index 3, directly below the three heading lines. Writer's starting row
    // of 4 and the header_row given in `notes` depend on this position and must change with it.
    if (auto done = sheet.string(3, i, columns[i].title, writer.header_format); !done) {
      return done;
    }
  }
  for (const auto& group : rfq.groups) {
    if (auto done = writer.group(group); !done) return done;
  }
  return writer.notes(rfq);
}

}  // namespace

Result<std::vector<std::uint8_t>> export_rental_rfq(const ProjectSnapshot& snapshot,
                                                    std::optional<std::string_view> vendor,
                                                    std::optional<std::string_view> department) {
  const auto rfq = report::rfq(snapshot, vendor, department);
  if (!rfq) return std::unexpected(report_error(rfq.error()));
  auto workbook = Workbook::create();
  if (!workbook) return std::unexpected(workbook.error());
  if (auto done = workbook->properties(
          {.title = "Rental request for quote", .author = "Kelvo", .created = fixed_creation});
      !done) {
    return std::unexpected(done.error());
  }
  auto sheet = workbook->add_sheet("Rental RFQ");
  if (!sheet) return std::unexpected(sheet.error());
  if (auto done = write_sheet(*sheet, snapshot, *rfq); !done) return std::unexpected(done.error());
  return workbook->save();
}

}  // namespace kelvo::exports::xlsx::rental
