/*
 * Prepares a stripboard for printing and splits a long one into parts. stripboard_view checks the
 * board and works out its page texts; rendering passes that view to compile_long together with a
 * callback that cuts it into parts through stripboard_parts. Views hold references to boards, so a
 * board has to outlive its views. The row count given to compile_long and the packing of parts
 * charge days and grid blocks the same way, and the two must change together.
 */
#include "pdf/reports/stripboard.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

namespace kelvo::pdf::reports {
namespace {

// Shoot days per block of the day-out-of-days grid, as the template prints it.
constexpr std::size_t grid_block_days = 12;

std::string days_label(const Stripboard& board) {
  if (board.days.empty()) return "No shoot days";
  if (board.days.size() == 1) return fmt::format("Day {}", board.days.front().day);
  return fmt::format("Days {} to {}", board.days.front().day, board.days.back().day);
}

// A board of the same production and revision with none of its days or rows.
Stripboard empty_like(const Stripboard& board) {
  return {.production = board.production,
          .total_days = board.total_days,
          .days = {},
          .revision = board.revision,
          .dood = {},
          .filter = board.filter};
}

}  // namespace

// Boards come out with the strip parts first, in day order, then the grid parts. The view must
// come from stripboard_view or match its shape: one day_pages entry per day and one code per day
// in each cast row, since both are sliced by day index here.
StripboardParts stripboard_parts(const StripboardView& whole, const PartLimits& limits) {
  const Stripboard& board = whole.board.get();
  std::vector<std::size_t> day_rows;
  // The extra row is the day's own heading, so a day without scenes still costs 1.
  for (const ShootDay& day : board.days) day_rows.push_back(day.rows.size() + 1);
  const auto strip_runs = pack(day_rows, limits.rows_per_part);
  // Rounds up, so a short last block counts: 30 days give (30 + 11) / 12 = 3 blocks. Without cast
  // rows there is no grid to print.
  const std::size_t blocks =
      board.dood.empty() ? 0 : (board.days.size() + grid_block_days - 1) / grid_block_days;
  const std::vector<std::size_t> block_rows(blocks, board.dood.size() + 1);
  const auto grid_runs = pack(block_rows, limits.rows_per_part);

  StripboardParts parts;
  parts.boards.reserve(strip_runs.size() + grid_runs.size());
  std::vector<std::pair<std::size_t, std::size_t>> strip_days;
  for (const auto& [first, last] : strip_runs) {
    Stripboard& part = parts.boards.emplace_back(empty_like(board));
    part.days.assign(board.days.begin() + static_cast<std::ptrdiff_t>(first),
                     board.days.begin() + static_cast<std::ptrdiff_t>(last));
    strip_days.emplace_back(first, last);
  }
  // Turns block indexes back into days. With 30 days, blocks [2, 3) start at day index 24, and the
  // end is cut from 36 to 30 so the slice stays inside the board.
  for (const auto& [first_block, last_block] : grid_runs) {
    const std::size_t first = first_block * grid_block_days;
    const std::size_t last = std::min(board.days.size(), last_block * grid_block_days);
    Stripboard& part = parts.boards.emplace_back(empty_like(board));
    for (std::size_t d = first; d < last; ++d) {
      ShootDay day = board.days[d];
      day.rows.clear();  // a grid part prints only the days' headings
      part.days.push_back(std::move(day));
    }
    part.dood = rows_for_days(board.dood, first, last);
  }
  // Runs only once all boards are in place, because growing the vector after a view took its
  // reference could leave that reference dangling.
  for (std::size_t i = 0; i < parts.boards.size(); ++i) {
    const bool strips = i < strip_days.size();
    // Starts from a copy of the whole view, so each part keeps the page total and days label of
    // the full board, not of its own slice.
    StripboardView& view = parts.views.emplace_back(whole);
    view.board = std::cref(parts.boards[i]);
    view.strips = strips;
    view.day_pages.clear();
    if (strips) {
      const auto [first, last] = strip_days[i];
      view.day_pages.assign(whole.day_pages.begin() + static_cast<std::ptrdiff_t>(first),
                            whole.day_pages.begin() + static_cast<std::ptrdiff_t>(last));
    }
  }
  return parts;
}

// Two days of 5 and 3 rows with 4 cast rows give 6 + 4 for the strips and 1 * 5 for the single
// grid block, 15 in all.
std::size_t stripboard_rows(const Stripboard& board) {
  const std::size_t strips = std::accumulate(
      board.days.begin(), board.days.end(), std::size_t{0},
      [](std::size_t sum, const ShootDay& day) { return sum + day.rows.size() + 1; });
  const std::size_t blocks = (board.days.size() + grid_block_days - 1) / grid_block_days;
  return strips + (board.dood.empty() ? 0 : blocks * (board.dood.size() + 1));
}

std::expected<StripboardView, PdfError> stripboard_view(const Stripboard& board) {
  // rows_for_days slices codes by day index, so a row of another length is refused here, before
  // any slicing.
  const bool one_code_per_day = std::ranges::all_of(
      board.dood, [&](const DoodRow& row) { return row.codes.size() == board.days.size(); });
  if (!one_code_per_day)
    return std::unexpected(data_error("each DOOD row must have one code per shoot day"));

  StripboardView view{.board = std::cref(board),
                      .total_pages = {},
                      .day_pages = {},
                      .days_label = days_label(board),
                      .grid = !board.dood.empty(),
                      .strips = true};
  std::uint64_t total = 0;
  for (const ShootDay& day : board.days) {
    const std::uint64_t eighths = scene_eighths(day);
    total += eighths;
    auto text = display_pages(eighths);
    if (!text) return std::unexpected(text.error());
    view.day_pages.push_back(std::move(*text));
  }
  // The sum can pass the limit even when each day is within it, so it gets its own check.
  auto total_text = display_pages(total);
  if (!total_text) return std::unexpected(total_text.error());
  view.total_pages = std::move(*total_text);
  return view;
}

std::expected<Bytes, PdfError> render_stripboard_with_options(TemplateKind kind,
                                                              const Stripboard& board,
                                                              const PrintOptions& options,
                                                              const PartLimits& limits) {
  const auto view = stripboard_view(board);
  if (!view) return std::unexpected(view.error());
  // The parts' views borrow the parts' boards, kept here through the compile.
  StripboardParts parts;
  return compile_long(kind, *view,
                      {.name = "stripboard",
                       .rows = stripboard_rows(board),
                       .narrow = "narrow it to a unit or an episode"},
                      options, limits, [&] {
                        // Only the views are moved out; the boards they refer to stay in `parts`.
                        // Moving a vector hands over its buffer, so the assignment leaves those
                        // references valid.
                        parts = stripboard_parts(*view, limits);
                        return std::move(parts.views);
                      });
}

}  // namespace kelvo::pdf::reports
