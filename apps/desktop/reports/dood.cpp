#include "desktop/reports/dood.hpp"

#include <limits>
#include <utility>

namespace kelvo::desktop::reports {
namespace {

// A count is at most the number of shoot days, which the store keeps far
// below 2^32; saturating keeps the conversion total all the same.
std::uint32_t count32(std::size_t count) {
  return count > std::numeric_limits<std::uint32_t>::max()
             ? std::numeric_limits<std::uint32_t>::max()
             : static_cast<std::uint32_t>(count);
}

}  // namespace

DoodReport dood_report(kelvo::reports::DoodReport core, bool filtered) {
  DoodReport report{.day_ids = std::move(core.day_ids)};
  report.rows.reserve(core.rows.size());
  for (kelvo::reports::DoodRow& row : core.rows) {
    if (filtered && row.work_days == 0) continue;
    report.rows.push_back(DoodRow{.element_id = std::move(row.element_id),
                                  .name = std::move(row.name),
                                  .cast_num = row.cast_num,
                                  .cells = std::move(row.cells),
                                  .work_days = count32(row.work_days),
                                  .hold_days = count32(row.hold_days),
                                  .total_paid_days = count32(row.total_paid_days)});
  }
  return report;
}

}  // namespace kelvo::desktop::reports
