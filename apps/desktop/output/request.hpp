// The document and export requests the interface sends with a command call.
// They travel one way, interface to application: each has a JSON reader and
// an interface type definition, both derived from the Describe entries here.
// A PDF request is the document request of the PDF library, except that the
// call-sheet variants carry `compact` where the library takes a layout.
#pragma once

#include "core/json/json.hpp"
#include "core/production/role_preset.hpp"
#include "core/reports/schedule_filter.hpp"
#include "core/slate/take.hpp"
#include "pdf/project/report.hpp"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace kelvo::desktop::output {

namespace pdf_report {
struct CallSheet {
  std::string shoot_day_id = {};
  bool compact = false;
};
struct FilteredCallSheet {
  std::string shoot_day_id = {};
  bool compact = false;
  scheduling::ScheduleFilter filter = {};
};
}  // namespace pdf_report

using PdfReport =
    std::variant<pdf_report::CallSheet, pdf_report::FilteredCallSheet, pdf::report::FilteredDood,
                 pdf::report::FilteredStripboard, pdf::report::DailySides, pdf::report::Stripboard,
                 pdf::report::Dood, pdf::report::DepartmentBreakdown, pdf::report::FullScript,
                 pdf::report::AvScript, pdf::report::Storyboard, pdf::report::DealMemo,
                 pdf::report::LocationRelease, pdf::report::RentalRfq, pdf::report::Budget,
                 pdf::report::Board, pdf::report::CameraReport, pdf::report::DailyProgress,
                 pdf::report::DpDayPacket, pdf::report::DpPacket>;

// The library's document request for `report`.
[[nodiscard]] pdf::Report document_request(const PdfReport& report);

#define KELVO_WORKSHEET(X) X(Stripboard) X(ShotList) X(Dood) X(Crew)
enum class Worksheet : std::uint8_t { KELVO_WORKSHEET(KELVO_ENUMERATOR) };

namespace export_format {
struct Workbook {
  std::optional<std::string> crew_day_id = {};
};
struct Csv {
  Worksheet sheet = Worksheet::Stripboard;
  std::optional<std::string> crew_day_id = {};
};
struct CallSheetHtml {
  std::string shoot_day_id = {};
};
struct FilteredCallSheetHtml {
  std::string shoot_day_id = {};
  scheduling::ScheduleFilter filter = {};
};
struct FinalDraft {};
struct RentalRfqXlsx {
  std::optional<std::string> vendor = {};
  std::optional<std::string> department = {};
};
struct MmsSex {};
struct CameraLogCsv {};
struct ResolveMarkersCsv {
  std::map<std::string, ResolveMarkerSource> sources = {};
};
struct Ale {
  AleFrameRate frame_rate = AleFrameRate::Fps24;
  std::map<std::string, AleSource> sources = {};
};
struct OnSetPackHtml {
  std::string shoot_day_id = {};
  RolePreset role_preset = {};
  std::optional<std::string> recipient_id = {};
};
}  // namespace export_format

using ExportFormat =
    std::variant<export_format::Workbook, export_format::Csv, export_format::CallSheetHtml,
                 export_format::FilteredCallSheetHtml, export_format::FinalDraft,
                 export_format::RentalRfqXlsx, export_format::MmsSex, export_format::CameraLogCsv,
                 export_format::ResolveMarkersCsv, export_format::Ale,
                 export_format::OnSetPackHtml>;

}  // namespace kelvo::desktop::output

namespace kelvo::json {

namespace out = desktop::output;

template <>
struct Describe<out::pdf_report::CallSheet> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &out::pdf_report::CallSheet::shoot_day_id),
      field("compact", &out::pdf_report::CallSheet::compact),
  };
};
template <>
struct Describe<out::pdf_report::FilteredCallSheet> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &out::pdf_report::FilteredCallSheet::shoot_day_id),
      field("compact", &out::pdf_report::FilteredCallSheet::compact),
      field("filter", &out::pdf_report::FilteredCallSheet::filter),
  };
};
template <>
struct Describe<pdf::report::FilteredDood> {
  static constexpr auto fields = std::tuple{field("filter", &pdf::report::FilteredDood::filter)};
};
template <>
struct Describe<pdf::report::FilteredStripboard> {
  static constexpr auto fields =
      std::tuple{field("filter", &pdf::report::FilteredStripboard::filter)};
};
template <>
struct Describe<pdf::report::DailySides> {
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &pdf::report::DailySides::shoot_day_id)};
};
template <>
struct Describe<pdf::report::DepartmentBreakdown> {
  static constexpr auto fields = std::tuple{
      field("category", &pdf::report::DepartmentBreakdown::category),
      field("day_ids", &pdf::report::DepartmentBreakdown::shoot_day_ids),
  };
};
template <>
struct Describe<pdf::report::Storyboard> {
  static constexpr auto fields = std::tuple{
      field("scene_id", &pdf::report::Storyboard::scene_id),
      field("columns", &pdf::report::Storyboard::columns),
      field("rows", &pdf::report::Storyboard::rows),
  };
};
template <>
struct Describe<pdf::report::DealMemo> {
  static constexpr auto fields = std::tuple{field("person_id", &pdf::report::DealMemo::person_id)};
};
template <>
struct Describe<pdf::report::LocationRelease> {
  static constexpr auto fields =
      std::tuple{field("location_id", &pdf::report::LocationRelease::location_id)};
};
template <>
struct Describe<pdf::report::RentalRfq> {
  static constexpr auto fields = std::tuple{
      field("vendor", &pdf::report::RentalRfq::vendor),
      field("department", &pdf::report::RentalRfq::department),
  };
};
template <>
struct Describe<pdf::report::Board> {
  static constexpr auto fields = std::tuple{field("board_id", &pdf::report::Board::board_id)};
};
template <>
struct Describe<pdf::report::CameraReport> {
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &pdf::report::CameraReport::shoot_day_id)};
};
template <>
struct Describe<pdf::report::DailyProgress> {
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &pdf::report::DailyProgress::shoot_day_id)};
};
template <>
struct Describe<pdf::report::DpDayPacket> {
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &pdf::report::DpDayPacket::shoot_day_id)};
};
template <>
struct Describe<pdf::report::DpPacket> {
  static constexpr auto fields = std::tuple{
      field("scene_id", &pdf::report::DpPacket::scene_id),
      field("overhead_id", &pdf::report::DpPacket::overhead_id),
  };
};

template <>
struct Describe<out::PdfReport> {
  static constexpr std::string_view name = "PdfReport";
  static constexpr std::string_view module = "kelvo_desktop::output";
  static constexpr auto variants = std::tuple{
      struct_variant<out::pdf_report::CallSheet>("CallSheet"),
      struct_variant<out::pdf_report::FilteredCallSheet>("FilteredCallSheet"),
      struct_variant<pdf::report::FilteredDood>("FilteredDood"),
      struct_variant<pdf::report::FilteredStripboard>("FilteredStripboard"),
      struct_variant<pdf::report::DailySides>("DailySides"),
      unit_variant<pdf::report::Stripboard>("Stripboard"),
      unit_variant<pdf::report::Dood>("Dood"),
      struct_variant<pdf::report::DepartmentBreakdown>("DepartmentBreakdown"),
      unit_variant<pdf::report::FullScript>("FullScript"),
      unit_variant<pdf::report::AvScript>("AvScript"),
      struct_variant<pdf::report::Storyboard>("Storyboard"),
      struct_variant<pdf::report::DealMemo>("DealMemo"),
      struct_variant<pdf::report::LocationRelease>("LocationRelease"),
      struct_variant<pdf::report::RentalRfq>("RentalRfq"),
      unit_variant<pdf::report::Budget>("Budget"),
      struct_variant<pdf::report::Board>("Board"),
      struct_variant<pdf::report::CameraReport>("CameraReport"),
      struct_variant<pdf::report::DailyProgress>("DailyProgress"),
      struct_variant<pdf::report::DpDayPacket>("DpDayPacket"),
      struct_variant<pdf::report::DpPacket>("DpPacket"),
  };
};

template <>
struct Describe<out::Worksheet> {
  static constexpr std::string_view name = "Worksheet";
  static constexpr std::string_view module = "kelvo_desktop::output";
  static constexpr auto variants = KELVO_ENUM_NAMES(out::Worksheet, KELVO_WORKSHEET);
};
#undef KELVO_WORKSHEET

template <>
struct Describe<out::export_format::Workbook> {
  static constexpr auto fields =
      std::tuple{field("crew_day_id", &out::export_format::Workbook::crew_day_id)};
};
template <>
struct Describe<out::export_format::Csv> {
  static constexpr auto fields = std::tuple{
      field("sheet", &out::export_format::Csv::sheet),
      field("crew_day_id", &out::export_format::Csv::crew_day_id),
  };
};
template <>
struct Describe<out::export_format::CallSheetHtml> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &out::export_format::CallSheetHtml::shoot_day_id),
  };
};
template <>
struct Describe<out::export_format::FilteredCallSheetHtml> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &out::export_format::FilteredCallSheetHtml::shoot_day_id),
      field("filter", &out::export_format::FilteredCallSheetHtml::filter),
  };
};
template <>
struct Describe<out::export_format::RentalRfqXlsx> {
  static constexpr auto fields = std::tuple{
      field("vendor", &out::export_format::RentalRfqXlsx::vendor),
      field("department", &out::export_format::RentalRfqXlsx::department),
  };
};
template <>
struct Describe<out::export_format::ResolveMarkersCsv> {
  static constexpr auto fields =
      std::tuple{field("sources", &out::export_format::ResolveMarkersCsv::sources)};
};
template <>
struct Describe<out::export_format::Ale> {
  static constexpr auto fields = std::tuple{
      field("frame_rate", &out::export_format::Ale::frame_rate),
      field("sources", &out::export_format::Ale::sources),
  };
};
template <>
struct Describe<out::export_format::OnSetPackHtml> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &out::export_format::OnSetPackHtml::shoot_day_id),
      field("role_preset", &out::export_format::OnSetPackHtml::role_preset),
      field("recipient_id", &out::export_format::OnSetPackHtml::recipient_id),
  };
};

template <>
struct Describe<out::ExportFormat> {
  static constexpr std::string_view name = "ExportFormat";
  static constexpr std::string_view module = "kelvo_desktop::output";
  static constexpr auto variants = std::tuple{
      struct_variant<out::export_format::Workbook>("Workbook"),
      struct_variant<out::export_format::Csv>("Csv"),
      struct_variant<out::export_format::CallSheetHtml>("CallSheetHtml"),
      struct_variant<out::export_format::FilteredCallSheetHtml>("FilteredCallSheetHtml"),
      unit_variant<out::export_format::FinalDraft>("FinalDraft"),
      struct_variant<out::export_format::RentalRfqXlsx>("RentalRfqXlsx"),
      unit_variant<out::export_format::MmsSex>("MmsSex"),
      unit_variant<out::export_format::CameraLogCsv>("CameraLogCsv"),
      struct_variant<out::export_format::ResolveMarkersCsv>("ResolveMarkersCsv"),
      struct_variant<out::export_format::Ale>("Ale"),
      struct_variant<out::export_format::OnSetPackHtml>("OnSetPackHtml"),
  };
};

}  // namespace kelvo::json
