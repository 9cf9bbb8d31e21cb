/*
 * Turns the rental report into a printable request for quote. The view trims the filters, runs the
 * report with them, and copies its groups and rows with amounts formatted as text; the builder
 * passes the result to print_view. An error from the report or from a single row ends the whole
 * request, so no partial form is returned.
 */
#include "pdf/project/paperwork/rental_rfq.hpp"

#include "core/reports/rental.hpp"
#include "core/text/white_space.hpp"
#include "pdf/project/money/hundredths.hpp"
#include "pdf/project/printed_view.hpp"
#include "pdf/project/project.hpp"

namespace kelvo::pdf {
namespace paperwork {
namespace {

namespace rental = kelvo::reports::rental;

// Empty means "do not filter", so a filter of blanks only behaves like an absent one, and " Stage
// Supply " becomes "Stage Supply".
std::optional<std::string> filter_text(const std::optional<std::string>& filter) {
  if (!filter) return std::nullopt;
  const std::string_view trimmed = text::trim_white_space(*filter);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Keeps a missing amount apart from zero, so an unpriced row does not print as 0.00.
std::optional<std::string> money(const std::optional<std::int64_t>& cents) {
  if (!cents) return std::nullopt;
  return money::hundredths(*cents);
}

}  // namespace

std::expected<RentalRfq, PdfError> rental_rfq_view(const Project& project,
                                                   const std::optional<std::string>& vendor,
                                                   const std::optional<std::string>& department) {
  RentalRfq view{.header = paperwork_header(project),
                 .vendor = filter_text(vendor),
                 .department = filter_text(department)};
  const auto report = rental::rfq(project.snapshot(), view.vendor, view.department);
  if (!report) return std::unexpected(data_error(std::string(rental::to_string(report.error()))));

  for (const rental::RentalGroup& group : report->groups) {
    // The reference stays valid while the rows are added, because view.groups does not grow again
    // until the next group.
    RentalGroup& printed = view.groups.emplace_back(RentalGroup{
        .vendor = group.vendor,
        .department = group.department,
        .gear = {},
        .estimate = money::hundredths(group.estimate_cents),
        .unpriced = group.unpriced,
    });
    for (const rental::RentalGear& row : group.gear) {
      // Two layers: the outer error is an estimate out of range, while an empty inner value is a
      // row without a price, which is kept.
      const auto estimate = rental::estimate_cents(row);
      if (!estimate)
        return std::unexpected(data_error(std::string(rental::to_string(estimate.error()))));
      printed.gear.push_back({.name = row.name,
                              .quantity = row.quantity,
                              .days = row.rental.rental_days,
                              .rate = money(row.rental.daily_rate_cents),
                              .amount = money(*estimate)});
    }
  }
  // The totals are the report's own, not sums of the formatted rows.
  view.estimate = money::hundredths(report->estimate_cents);
  view.unpriced = report->unpriced;
  return view;
}

}  // namespace paperwork

namespace builders {

std::expected<Bytes, PdfError> rental_rfq(const Project& project, const request::RentalRfq& request,
                                          const Printing& printing) {
  return print_view(project, printing,
                    paperwork::rental_rfq_view(project, request.vendor, request.department));
}

}  // namespace builders
}  // namespace kelvo::pdf
