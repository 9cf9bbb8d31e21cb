#include "pdf/reports/stripboard.hpp"

#include <algorithm>

namespace kelvo::pdf::reports {

std::expected<Bytes, PdfError> render_stripboard_with_options(TemplateKind kind,
                                                              const Stripboard& board,
                                                              const PrintOptions& options) {
  const bool one_code_per_day = std::ranges::all_of(
      board.dood, [&](const DoodRow& row) { return row.codes.size() == board.days.size(); });
  if (!one_code_per_day)
    return std::unexpected(data_error("each DOOD row must have one code per shoot day"));

  StripboardView view{.board = std::cref(board), .total_pages = {}, .day_pages = {}};
  std::uint64_t total = 0;
  for (const ShootDay& day : board.days) {
    const std::uint64_t eighths = scene_eighths(day);
    total += eighths;
    auto text = display_pages(eighths);
    if (!text) return std::unexpected(text.error());
    view.day_pages.push_back(std::move(*text));
  }
  auto total_text = display_pages(total);
  if (!total_text) return std::unexpected(total_text.error());
  view.total_pages = std::move(*total_text);
  return compile(kind, view, options);
}

}  // namespace kelvo::pdf::reports
