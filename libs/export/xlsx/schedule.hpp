// The "Stripboard" and "DOOD" sheets of the production workbook: the
// schedule by day with live page and time subtotals, and the cast's
// day-out-of-days grid with COUNTIF counts per row and per day. Each writer
// adds its sheet to the workbook and stops at the first writer error.
#pragma once

#include "export/xlsx/rows.hpp"
#include "export/xlsx/workbook.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::exports::xlsx::schedule {

[[nodiscard]] Status write_strips(Workbook& workbook, std::span<const ScheduleDay> days);

// The parameter error "Each DOOD row must have one cell for each shoot day"
// for a row whose codes do not match the days; the limit error past
// 16,378 days; "Shoot dates must be valid Excel dates" for a year outside
// 1900 ..= 9999.
[[nodiscard]] Status write_dood(Workbook& workbook, std::span<const ScheduleDay> days,
                                std::span<const DoodRow> rows);

// SUBTOTAL(9,{column}{first}:{column}{last}).
[[nodiscard]] Formula subtotal(std::string_view column, std::uint32_t first, std::uint32_t last,
                               double value);
// COUNTIF({first}:{last},"{code}").
[[nodiscard]] Formula count_if(std::string_view first, std::string_view last, std::string_view code,
                               std::size_t value);
// COUNTIF(a:b,"*W*")+COUNTIF(a:b,"P"): the work codes of the range.
[[nodiscard]] Formula count_work(std::string_view first, std::string_view last, std::size_t value);

}  // namespace kelvo::exports::xlsx::schedule
