// The rental request for quote as a one-sheet workbook: the rental gear
// grouped by vendor and department with quantities, days, daily rates, a
// live estimate per item, an empty column for the vendor's quote, subtotals,
// a grand total and the points the vendor is asked to confirm. Pure
// function over the snapshot; safe from any thread while it is unchanged.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "export/xlsx/workbook_error.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvo::exports::xlsx::rental {

// The workbook's bytes; the report's error or an item's estimate error as
// a parameter error with the same text.
[[nodiscard]] Result<std::vector<std::uint8_t>> export_rental_rfq(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> vendor,
    std::optional<std::string_view> department);

}  // namespace kelvo::exports::xlsx::rental
