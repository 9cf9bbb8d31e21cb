// The record of each document request: which record a document is about
// (a shoot day, a person, a schedule filter), with the JSON form in which
// the interface sends it. A request is only read: unknown keys inside it
// are skipped, and a nullable field may be left out. Which requests exist,
// and what prints each, is the list in pdf/project/document_kinds.hpp.
// Plain values; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/reports/schedule_filter.hpp"
#include "pdf/reports/call_sheet.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::pdf::request {

struct CallSheet {
  std::string shoot_day_id = {};
  CallSheetLayout layout = CallSheetLayout::Standard;
};
struct FilteredCallSheet {
  std::string shoot_day_id = {};
  scheduling::ScheduleFilter filter = {};
  CallSheetLayout layout = CallSheetLayout::Standard;
};
struct FilteredDood {
  scheduling::ScheduleFilter filter = {};
};
struct FilteredStripboard {
  scheduling::ScheduleFilter filter = {};
};
struct DailySides {
  std::string shoot_day_id = {};
};
struct Stripboard {};
struct Dood {};
struct DepartmentBreakdown {
  std::optional<std::string> category = {};     // none: every category
  std::vector<std::string> shoot_day_ids = {};  // empty: every day
};
struct FullScript {};
struct AvScript {};
struct Storyboard {
  std::optional<std::string> scene_id = {};  // none: every scene
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
};
struct DealMemo {
  std::string person_id = {};
};
struct LocationRelease {
  std::string location_id = {};
};
struct RentalRfq {
  std::optional<std::string> vendor = {};
  std::optional<std::string> department = {};
};
struct Budget {};
struct Board {
  std::string board_id = {};
};
struct CameraReport {
  std::string shoot_day_id = {};
};
struct DailyProgress {
  std::string shoot_day_id = {};
};
struct DpDayPacket {
  std::string shoot_day_id = {};
};
struct DpPacket {
  std::string scene_id = {};
  std::string overhead_id = {};
};

// The layout as the interface asks for it: `compact` true for the compact
// one, false for the standard one.
struct CompactFlag {
  static void write(CallSheetLayout layout, json::Sink& sink) {
    sink.boolean(layout == CallSheetLayout::Compact);
  }
  static json::Status read(json::Deserializer& de, CallSheetLayout& out) {
    bool compact = false;
    if (auto read = json::Codec<bool>::read(de, compact); !read) return read;
    out = compact ? CallSheetLayout::Compact : CallSheetLayout::Standard;
    return {};
  }
  static json::TypeExpr describe(json::TypeRegistry& types) {
    return json::Codec<bool>::describe(types);
  }
};

}  // namespace kelvo::pdf::request

// The requests without fields need no entry: they are read as unit variants.
namespace kelvo::json {

namespace rq = pdf::request;

template <>
struct Describe<rq::CallSheet> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &rq::CallSheet::shoot_day_id),
      field("compact", &rq::CallSheet::layout).with_codec<rq::CompactFlag>(),
  };
};
template <>
struct Describe<rq::FilteredCallSheet> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &rq::FilteredCallSheet::shoot_day_id),
      field("compact", &rq::FilteredCallSheet::layout).with_codec<rq::CompactFlag>(),
      field("filter", &rq::FilteredCallSheet::filter),
  };
};
template <>
struct Describe<rq::FilteredDood> {
  static constexpr auto fields = std::tuple{field("filter", &rq::FilteredDood::filter)};
};
template <>
struct Describe<rq::FilteredStripboard> {
  static constexpr auto fields = std::tuple{field("filter", &rq::FilteredStripboard::filter)};
};
template <>
struct Describe<rq::DailySides> {
  static constexpr auto fields = std::tuple{field("shoot_day_id", &rq::DailySides::shoot_day_id)};
};
template <>
struct Describe<rq::DepartmentBreakdown> {
  static constexpr auto fields = std::tuple{
      field("category", &rq::DepartmentBreakdown::category),
      field("day_ids", &rq::DepartmentBreakdown::shoot_day_ids),
  };
};
template <>
struct Describe<rq::Storyboard> {
  static constexpr auto fields = std::tuple{
      field("scene_id", &rq::Storyboard::scene_id),
      field("columns", &rq::Storyboard::columns),
      field("rows", &rq::Storyboard::rows),
  };
};
template <>
struct Describe<rq::DealMemo> {
  static constexpr auto fields = std::tuple{field("person_id", &rq::DealMemo::person_id)};
};
template <>
struct Describe<rq::LocationRelease> {
  static constexpr auto fields =
      std::tuple{field("location_id", &rq::LocationRelease::location_id)};
};
template <>
struct Describe<rq::RentalRfq> {
  static constexpr auto fields = std::tuple{
      field("vendor", &rq::RentalRfq::vendor),
      field("department", &rq::RentalRfq::department),
  };
};
template <>
struct Describe<rq::Board> {
  static constexpr auto fields = std::tuple{field("board_id", &rq::Board::board_id)};
};
template <>
struct Describe<rq::CameraReport> {
  static constexpr auto fields = std::tuple{field("shoot_day_id", &rq::CameraReport::shoot_day_id)};
};
template <>
struct Describe<rq::DailyProgress> {
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &rq::DailyProgress::shoot_day_id)};
};
template <>
struct Describe<rq::DpDayPacket> {
  static constexpr auto fields = std::tuple{field("shoot_day_id", &rq::DpDayPacket::shoot_day_id)};
};
template <>
struct Describe<rq::DpPacket> {
  static constexpr auto fields = std::tuple{
      field("scene_id", &rq::DpPacket::scene_id),
      field("overhead_id", &rq::DpPacket::overhead_id),
  };
};

}  // namespace kelvo::json
