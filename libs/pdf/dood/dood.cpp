/*
 * Checks a day-out-of-days report and hands it to compile_long, with its row count and a callback
 * that splits it. The table is cut into blocks of days, and each block repeats the header and the
 * whole cast, so size grows with blocks times cast rows. Both the count and the split rest on
 * block_count, which keeps them in agreement.
 */
#include "pdf/dood/dood.hpp"

#include <algorithm>

namespace kelvo::pdf::dood {
namespace {

// Shoot days per block, as the template prints them.
constexpr std::size_t block_days = 11;

// Rounds up: 34 days give 44 / 11 = 4 blocks, 11 days give 1, and no days give 0.
std::size_t block_count(const DoodReport& report) {
  return (report.days.size() + block_days - 1) / block_days;
}

}  // namespace

std::size_t dood_rows(const DoodReport& report) {
  return block_count(report) * (report.rows.size() + 1);
}

std::vector<DoodReport> dood_parts(const DoodReport& report, const PartLimits& limits) {
  const std::vector<std::size_t> block_rows(block_count(report), report.rows.size() + 1);
  std::vector<DoodReport> parts;
  for (const auto& [first_block, last_block] : pack(block_rows, limits.rows_per_part)) {
    const std::size_t first = first_block * block_days;
    // The block range is half-open, and the last block may be short: for 34 days, block 3 alone
    // covers indices 33 up to min(34, 44) = 34.
    const std::size_t last = std::min(report.days.size(), last_block * block_days);
    parts.push_back({.production = report.production,
                     .days = {report.days.begin() + static_cast<std::ptrdiff_t>(first),
                              report.days.begin() + static_cast<std::ptrdiff_t>(last)},
                     .rows = reports::rows_for_days(report.rows, first, last),
                     .revision = report.revision,
                     .filter = report.filter});
  }
  return parts;
}

std::expected<Bytes, PdfError> render_dood_with_options(TemplateKind kind, const DoodReport& report,
                                                        const PrintOptions& options,
                                                        const PartLimits& limits) {
  // Runs before any counting or splitting, since parts cut days and rows by the same indices. A
  // report with no rows passes.
  const bool one_code_per_day = std::ranges::all_of(report.rows, [&](const reports::DoodRow& row) {
    return row.codes.size() == report.days.size();
  });
  if (!one_code_per_day) {
    return std::unexpected(data_error("DOOD requires one code per scheduled day for every row"));
  }
  return compile_long(kind, report,
                      {.name = "day out of days",
                       .rows = dood_rows(report),
                       .narrow = "narrow it to a unit or an episode"},
                      options, limits, [&] { return dood_parts(report, limits); });
}

}  // namespace kelvo::pdf::dood
