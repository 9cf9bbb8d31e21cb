/*
 * Pure helpers that turn schedule records into print-ready values: page counts become text,
 * colours are checked, and a cast grid is cut into day ranges. A day's scene eighths are summed in
 * 64 bits, so the range check in display_pages sees the true sum.
 */
#include "pdf/reports/schedule.hpp"

#include "core/script/eighths.hpp"
#include "core/text/hex.hpp"

#include <algorithm>
#include <limits>

namespace kelvo::pdf::reports {

std::expected<std::string, PdfError> display_pages(std::uint64_t eighths) {
  // Checked before the narrowing cast: 4,294,967,296 would otherwise wrap to 0 and print as a real
  // count.
  if (eighths > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(data_error("total page count exceeds the supported range"));
  }
  return text_form({.eighths = static_cast<std::uint32_t>(eighths)});
}

std::string sanitize_hex_color(std::string_view color) {
  // The length test comes first, so front() is not reached on an empty view.
  if (color.size() == 7 && color.front() == '#' &&
      std::all_of(color.begin() + 1, color.end(), text::is_hex_digit)) {
    return std::string(color);
  }
  return std::string(blank_strip_color);
}

std::uint64_t scene_eighths(const ShootDay& day) {
  std::uint64_t total = 0;
  for (const ScheduleRow& row : day.rows) {
    if (const auto* scene = std::get_if<SceneRow>(&row)) total += scene->pages;
  }
  return total;
}

void PageTextCodec::write(std::uint32_t eighths, json::Sink& sink) {
  sink.string(text_form({.eighths = eighths}));
}

// Needs first <= last <= codes.size() for each row, as nothing is checked here. The work, hold and
// total counts still cover the whole schedule, not the block.
std::vector<DoodRow> rows_for_days(const std::vector<DoodRow>& rows, std::size_t first,
                                   std::size_t last) {
  std::vector<DoodRow> out;
  out.reserve(rows.size());
  for (const DoodRow& row : rows) {
    DoodRow& part = out.emplace_back(DoodRow{.id = row.id,
                                             .character = row.character,
                                             .actor = row.actor,
                                             .codes = {},
                                             .work = row.work,
                                             .hold = row.hold,
                                             .total = row.total});
    part.codes.assign(row.codes.begin() + static_cast<std::ptrdiff_t>(first),
                      row.codes.begin() + static_cast<std::ptrdiff_t>(last));
  }
  return out;
}

}  // namespace kelvo::pdf::reports
