// The day-out-of-days grid as the schedule screens take it: the core grid
// with 32-bit counts, and, for one unit or episode, only the elements that
// work there. A pure conversion, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/reports/scheduled_elements.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::reports {

struct DoodRow {
  std::string element_id = {};
  std::string name = {};
  std::optional<std::uint32_t> cast_num = {};
  std::vector<std::optional<DoodCode>> cells = {};  // one per entry of the report's day ids
  std::uint32_t work_days = 0;
  std::uint32_t hold_days = 0;
  std::uint32_t total_paid_days = 0;
  friend bool operator==(const DoodRow&, const DoodRow&) = default;
};

struct DoodReport {
  std::vector<std::string> day_ids = {};
  std::vector<DoodRow> rows = {};
  friend bool operator==(const DoodReport&, const DoodReport&) = default;
};

// `core` in the interface's form; `filtered` drops every row without a work
// day, whatever else its cells hold.
[[nodiscard]] DoodReport dood_report(kelvo::reports::DoodReport core, bool filtered);

}  // namespace kelvo::desktop::reports

template <>
struct kelvo::json::Describe<kelvo::desktop::reports::DoodRow> {
  static constexpr std::string_view name = "DoodRow";
  static constexpr std::string_view module = "kelvo_desktop::reports";
  static constexpr auto fields = std::tuple{
      field("element_id", &desktop::reports::DoodRow::element_id),
      field("name", &desktop::reports::DoodRow::name),
      field("cast_num", &desktop::reports::DoodRow::cast_num),
      field("cells", &desktop::reports::DoodRow::cells),
      field("work_days", &desktop::reports::DoodRow::work_days),
      field("hold_days", &desktop::reports::DoodRow::hold_days),
      field("total_paid_days", &desktop::reports::DoodRow::total_paid_days),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::reports::DoodReport> {
  static constexpr std::string_view name = "DoodReport";
  static constexpr std::string_view module = "kelvo_desktop::reports";
  static constexpr auto fields = std::tuple{
      field("day_ids", &desktop::reports::DoodReport::day_ids),
      field("rows", &desktop::reports::DoodReport::rows),
  };
};
