// The stripboard document: every shoot day's strips in schedule order, then
// the cast day-out-of-days grid in blocks of twelve days.
// Pure of its input; safe from any thread.
#pragma once

#include "core/reports/schedule_filter.hpp"
#include "pdf/engine/engine.hpp"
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

// What the template reads: the board and its page totals.
struct StripboardView {
  std::reference_wrapper<const Stripboard> board;  // borrowed while it is written
  std::string total_pages = {};
  std::vector<std::string> day_pages = {};  // one per day, in order
};

// The PDF, compiled with `kind` (the stripboard's template). Data "each
// DOOD row must have one code per shoot day" when a row's codes do not
// match the days (nothing is compiled), or "total page count exceeds the
// supported range"; Render from the engine.
[[nodiscard]] std::expected<Bytes, PdfError> render_stripboard_with_options(
    TemplateKind kind, const Stripboard& board, const PrintOptions& options);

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
  };
};
