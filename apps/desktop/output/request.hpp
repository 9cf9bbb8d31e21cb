// The document and export requests the interface sends with a command call.
// They travel one way, interface to application: each has a JSON reader and
// an interface type definition, both derived from the Describe entries here.
// A PDF request is the document request of the PDF library, its variants
// and their fields taken from the library's list of document kinds.
#pragma once

#include "core/json/json.hpp"
#include "core/production/role_preset.hpp"
#include "core/reports/schedule_filter.hpp"
#include "core/slate/take.hpp"
#include "export/xlsx/csv.hpp"
#include "pdf/project/document_kinds.hpp"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace kelvo::desktop::output {

// A PDF document request: `compact` on the wire is the call sheet's layout.
struct PdfReport : pdf::Report {
  using variant_type = pdf::Report;
  using variant_type::variant_type;
};

// One sheet of the production workbook, as the CSV export names it.
using exports::xlsx::Worksheet;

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
struct Describe<out::PdfReport> {
  static constexpr std::string_view name = "PdfReport";
  static constexpr std::string_view module = "kelvo_desktop::output";
  static constexpr auto variants = pdf::request_variants;
};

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
