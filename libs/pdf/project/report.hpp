// A document request: which document, and the record it is about; each
// variant names its document for messages. The
// output commands map their own request type onto this one to one.
// Plain values; safe from any thread.
#pragma once

#include "core/reports/schedule_filter.hpp"
#include "pdf/reports/call_sheet.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo::pdf {

namespace report {
// As the first alternative of Report, this is what a default-constructed Report holds: an empty
// day id and the standard layout.
struct CallSheet {
  // Static, so code that knows only the type can read it, and it takes no part in aggregate
  // initialization: the first initializer is still the day id.
  static constexpr std::string_view document = "call sheet";
  std::string shoot_day_id = {};
  CallSheetLayout layout = CallSheetLayout::Standard;
};
struct FilteredCallSheet {
  // The same text as CallSheet, so a message built from it does not tell the filtered request from
  // the plain one.
  static constexpr std::string_view document = "call sheet";
  std::string shoot_day_id = {};
  // Designated initializers must follow this order: day, filter, layout.
  scheduling::ScheduleFilter filter = {};
  CallSheetLayout layout = CallSheetLayout::Standard;
};
struct FilteredDood {
  static constexpr std::string_view document = "day out of days";
  scheduling::ScheduleFilter filter = {};
};
struct FilteredStripboard {
  static constexpr std::string_view document = "stripboard";
  scheduling::ScheduleFilter filter = {};
};
struct DailySides {
  static constexpr std::string_view document = "daily sides";
  std::string shoot_day_id = {};
};
// With no fields, the request is told apart by its type alone, as the variant's active
// alternative.
struct Stripboard {
  static constexpr std::string_view document = "stripboard";
};
struct Dood {
  static constexpr std::string_view document = "day out of days";
};
struct DepartmentBreakdown {
  static constexpr std::string_view document = "department breakdown";
  // An absent category and an empty string are different values.
  std::optional<std::string> category = {};
  std::vector<std::string> shoot_day_ids = {};
};
struct FullScript {
  static constexpr std::string_view document = "full script";
};
struct AvScript {
  static constexpr std::string_view document = "A/V script";
};
struct Storyboard {
  static constexpr std::string_view document = "storyboard";
  std::optional<std::string> scene_id = {};
  // One byte each, so 0 to 255; an assigned 256 would wrap to 0. Streams print this type as a
  // character, so convert it before writing it into a message.
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
};
struct DealMemo {
  static constexpr std::string_view document = "deal memo";
  std::string person_id = {};
};
struct LocationRelease {
  static constexpr std::string_view document = "location release";
  std::string location_id = {};
};
struct RentalRfq {
  static constexpr std::string_view document = "rental request for quote";
  // Vendor and department are set independently, which gives four combinations of present and
  // absent.
  std::optional<std::string> vendor = {};
  std::optional<std::string> department = {};
};
struct Budget {
  static constexpr std::string_view document = "budget";
};
struct Board {
  static constexpr std::string_view document = "lookbook board";
  std::string board_id = {};
};
struct CameraReport {
  static constexpr std::string_view document = "camera report";
  std::string shoot_day_id = {};
};
struct DailyProgress {
  static constexpr std::string_view document = "daily progress report";
  std::string shoot_day_id = {};
};
// Same single field as CameraReport and DailyProgress, yet a separate type, since std::visit
// chooses by type and not by content.
struct DpDayPacket {
  static constexpr std::string_view document = "DP packet";
  std::string shoot_day_id = {};
};
struct DpPacket {
  static constexpr std::string_view document = "DP packet";
  // The record does not tie the two ids together; the sample tests look up the scene from the
  // overhead plan so that they agree.
  std::string scene_id = {};
  std::string overhead_id = {};
};
}  // namespace report

using Report =
    std::variant<report::CallSheet, report::FilteredCallSheet, report::FilteredDood,
                 report::FilteredStripboard, report::DailySides, report::Stripboard, report::Dood,
                 report::DepartmentBreakdown, report::FullScript, report::AvScript,
                 report::Storyboard, report::DealMemo, report::LocationRelease, report::RentalRfq,
                 report::Budget, report::Board, report::CameraReport, report::DailyProgress,
                 report::DpDayPacket, report::DpPacket>;

}  // namespace kelvo::pdf
