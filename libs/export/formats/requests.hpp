// The export requests the interface sends, one record per export format:
// what each writer needs besides the snapshot. Each has a JSON reader and an
// interface type definition, both derived from the Describe entries here.
// Plain values; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/production/role_preset.hpp"
#include "core/reports/schedule_filter.hpp"
#include "core/slate/take.hpp"
#include "export/xlsx/csv.hpp"

#include <map>
#include <optional>
#include <string>

namespace kelvo::exports::format {

using xlsx::Worksheet;

// `crew_day_id` is optional so that a request naming no day stays distinct from one holding an
// empty id.
struct Workbook {
  std::optional<std::string> crew_day_id = {};
};
struct Csv {
  // A default-constructed request selects the stripboard. Unlike `Workbook`, this record names a
  // single sheet.
  Worksheet sheet = Worksheet::Stripboard;
  std::optional<std::string> crew_day_id = {};
};
// The day is a plain string, not an optional: a request left at its defaults holds an empty id,
// with no separate state for "no day".
struct CallSheetHtml {
  std::string shoot_day_id = {};
};
struct FilteredCallSheetHtml {
  std::string shoot_day_id = {};
  scheduling::ScheduleFilter filter = {};
};
// Nothing is needed besides the snapshot, so there is no field and no Describe entry below. The
// type itself selects the writer through its row in `export_formats`.
struct FinalDraft {};
struct RentalRfqXlsx {
  std::optional<std::string> vendor = {};
  std::optional<std::string> department = {};
};
// Has the same empty shape as `FinalDraft` and `CameraLogCsv`, but must stay a type of its own:
// each row's writer takes its own request type.
struct MmsSex {};
struct CameraLogCsv {};
struct ResolveMarkersCsv {
  // A map holds at most one source per key and iterates in key order, whatever order the entries
  // were added in.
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
}  // namespace kelvo::exports::format

namespace kelvo::json {

namespace export_format = exports::format;

// Each entry ties a JSON key to a member pointer. The key is a separate string, so renaming a
// member leaves the interface's key as it was until the string is changed too.
template <>
struct Describe<export_format::Workbook> {
  static constexpr auto fields =
      std::tuple{field("crew_day_id", &export_format::Workbook::crew_day_id)};
};
template <>
struct Describe<export_format::Csv> {
  static constexpr auto fields = std::tuple{
      field("sheet", &export_format::Csv::sheet),
      field("crew_day_id", &export_format::Csv::crew_day_id),
  };
};
template <>
struct Describe<export_format::CallSheetHtml> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &export_format::CallSheetHtml::shoot_day_id),
  };
};
template <>
struct Describe<export_format::FilteredCallSheetHtml> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &export_format::FilteredCallSheetHtml::shoot_day_id),
      field("filter", &export_format::FilteredCallSheetHtml::filter),
  };
};
template <>
struct Describe<export_format::RentalRfqXlsx> {
  static constexpr auto fields = std::tuple{
      field("vendor", &export_format::RentalRfqXlsx::vendor),
      field("department", &export_format::RentalRfqXlsx::department),
  };
};
template <>
struct Describe<export_format::ResolveMarkersCsv> {
  static constexpr auto fields =
      std::tuple{field("sources", &export_format::ResolveMarkersCsv::sources)};
};
// A member added to the record also needs an entry here; without one it is not described to the
// JSON reader or the interface type.
template <>
struct Describe<export_format::Ale> {
  static constexpr auto fields = std::tuple{
      field("frame_rate", &export_format::Ale::frame_rate),
      field("sources", &export_format::Ale::sources),
  };
};
template <>
struct Describe<export_format::OnSetPackHtml> {
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &export_format::OnSetPackHtml::shoot_day_id),
      field("role_preset", &export_format::OnSetPackHtml::role_preset),
      field("recipient_id", &export_format::OnSetPackHtml::recipient_id),
  };
};

}  // namespace kelvo::json
