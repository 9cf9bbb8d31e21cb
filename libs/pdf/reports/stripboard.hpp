// The stripboard document: every shoot day's strips in schedule order, then
// the cast day-out-of-days grid in blocks of twelve days.
// Pure of its input; safe from any thread.
#pragma once

#include "core/reports/schedule_filter.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/engine/parts.hpp"
#include "pdf/reports/schedule.hpp"

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace kelvo::pdf::reports {

struct Stripboard {
  std::string production = {};
  std::uint32_t total_days = 0;
  std::vector<ShootDay> days = {};
  Revision revision = {};
  std::vector<DoodRow> dood = {};          // cast rows, one code per day each
  scheduling::ScheduleFilter filter = {};  // what the schedule was narrowed to; none for all
  friend bool operator==(const Stripboard&, const Stripboard&) = default;
};

// What the template reads: the board (the whole board, or one part of a
// long one), its page totals and the whole board's band.
struct StripboardView {
  std::reference_wrapper<const Stripboard> board;  // borrowed while it is written
  std::string total_pages = {};                    // of the whole board
  std::vector<std::string> day_pages = {};         // one per day of `board`, in order
  std::string days_label = {};  // "Days 1 to 40", "Day 3" or "No shoot days", of the whole board
  bool grid = false;            // the whole board has a day-out-of-days grid
  bool strips = true;           // `board`'s days print their strips (a grid part: not)
};

// A long board's parts: whole days' strips, then whole blocks of the grid,
// each view printing the board beside it.
struct StripboardParts {
  std::vector<Stripboard> boards = {};
  std::vector<StripboardView> views = {};  // each borrows its board in `boards`
};

// The view of the whole `board`. Data: the codes or page totals refusals
// of `render_stripboard_with_options`.
[[nodiscard]] std::expected<StripboardView, PdfError> stripboard_view(const Stripboard& board);

// The table rows `board` prints: strips, day banners and grid rows.
[[nodiscard]] std::size_t stripboard_rows(const Stripboard& board);

// The parts of `whole` (a view of `stripboard_view`) under `limits`.
[[nodiscard]] StripboardParts stripboard_parts(const StripboardView& whole,
                                               const PartLimits& limits);

// The PDF, compiled with `kind` (the stripboard's template); a board of
// more table rows (strips, day banners and grid rows) than one compile
// prints under `limits` is compiled in parts of whole days and whole
// blocks of the grid. Data "each DOOD row must have one code per shoot
// day" when a row's codes do not match the days, "total page count exceeds
// the supported range", or the document-size refusal of parts.hpp (all
// before anything is compiled); Render from the engine.
[[nodiscard]] std::expected<Bytes, PdfError> render_stripboard_with_options(
    TemplateKind kind, const Stripboard& board, const PrintOptions& options,
    const PartLimits& limits = {});

}  // namespace kelvo::pdf::reports

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::Stripboard> {
  static constexpr std::string_view name = "Stripboard";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::reports::Stripboard::production),
      field("total_days", &pdf::reports::Stripboard::total_days),
      field("days", &pdf::reports::Stripboard::days),
      field("revision", &pdf::reports::Stripboard::revision),
      field("dood", &pdf::reports::Stripboard::dood),
      field("filter", &pdf::reports::Stripboard::filter),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::StripboardView> {
  static constexpr std::string_view name = "StripboardView";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("board", &pdf::reports::StripboardView::board),
      field("total_pages", &pdf::reports::StripboardView::total_pages),
      field("day_pages", &pdf::reports::StripboardView::day_pages),
      field("days_label", &pdf::reports::StripboardView::days_label),
      field("grid", &pdf::reports::StripboardView::grid),
      field("strips", &pdf::reports::StripboardView::strips),
  };
};
