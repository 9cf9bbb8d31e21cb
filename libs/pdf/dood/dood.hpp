// The day-out-of-days document: one line per cast member, one column per
// shoot day with the member's code, and the work, hold and paid counts.
// Pure of its input; safe from any thread.
#pragma once

#include "core/reports/schedule_filter.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/engine/parts.hpp"
#include "pdf/reports/schedule.hpp"

#include <expected>
#include <string>
#include <vector>

namespace kelvo::pdf::dood {

struct DoodDay {
  std::uint32_t day = 0;
  std::string date = {};
  std::string short_date = {};
  friend bool operator==(const DoodDay&, const DoodDay&) = default;
};

struct DoodReport {
  std::string production = {};
  std::vector<DoodDay> days = {};
  std::vector<reports::DoodRow> rows = {};  // one code per day each
  reports::Revision revision = {};
  scheduling::ScheduleFilter filter = {};  // what the schedule was narrowed to; none for all
  friend bool operator==(const DoodReport&, const DoodReport&) = default;
};

// The parts of a long report under `limits`: runs of whole blocks of days.
[[nodiscard]] std::vector<DoodReport> dood_parts(const DoodReport& report,
                                                 const PartLimits& limits);

// The table rows `report` prints: a header and the cast rows per block.
[[nodiscard]] std::size_t dood_rows(const DoodReport& report);

// The PDF, compiled with `kind` (the day out of days' template); a report
// of more table rows than one compile prints under `limits` is compiled in
// parts of whole blocks. Data "DOOD requires one code per scheduled day for
// every row" when a row's codes do not match the days, or the
// document-size refusal of parts.hpp (nothing is compiled); Render from the
// engine.
[[nodiscard]] std::expected<Bytes, PdfError> render_dood_with_options(
    TemplateKind kind, const DoodReport& report, const PrintOptions& options,
    const PartLimits& limits = {});

}  // namespace kelvo::pdf::dood

template <>
struct kelvo::json::Describe<kelvo::pdf::dood::DoodDay> {
  static constexpr std::string_view name = "DoodDay";
  static constexpr std::string_view module = "kelvo_pdf::dood";
  static constexpr auto fields = std::tuple{
      field("day", &pdf::dood::DoodDay::day),
      field("date", &pdf::dood::DoodDay::date),
      field("short_date", &pdf::dood::DoodDay::short_date),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::dood::DoodReport> {
  static constexpr std::string_view name = "DoodReport";
  static constexpr std::string_view module = "kelvo_pdf::dood";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::dood::DoodReport::production),
      field("days", &pdf::dood::DoodReport::days),
      field("rows", &pdf::dood::DoodReport::rows),
      field("revision", &pdf::dood::DoodReport::revision),
      field("filter", &pdf::dood::DoodReport::filter),
  };
};
