/*
 * Looks up a template's file name by position in a fixed table.
 */
#include "pdf/engine/template_kind.hpp"

#include <array>

namespace kelvo::pdf {
namespace {

// The order is the index, so moving a name shifts those after it. Fewer than 21 names would still
// build, leaving empty ones at the end.
constexpr std::array<std::string_view, 21> files{
    "call_sheet.typ",
    "daily_sides.typ",
    "stripboard.typ",
    "dp_packet.typ",
    "daily_progress.typ",
    "camera_report.typ",
    "recipient_distribution.typ",
    "pass_through_statement.typ",
    "budget.typ",
    "board.typ",
    "dood.typ",
    "department_breakdown.typ",
    "full_script.typ",
    "av_script.typ",
    "storyboard.typ",
    "deal_memo.typ",
    "location_release.typ",
    "rental_rfq.typ",
    "clearance_memo.typ",
    "tax_comparison_memo.typ",
    "festival_calendar.typ",
};

}  // namespace

std::string_view template_file(TemplateKind kind) {
  return files.at(static_cast<std::size_t>(kind));
}

}  // namespace kelvo::pdf
