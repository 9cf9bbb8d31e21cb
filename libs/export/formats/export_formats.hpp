// The export formats, one row each, in the order of the interface's
// requests: the format's name, its request record (requests.hpp) and the
// writer that makes its file. The export request `ExportRequest`, its JSON
// cases and the dispatch of `write_export` all derive from this list;
// nothing else lists the formats, and a row without its writer does not
// build.
// Compile-time constants; `write_export` runs on the caller's thread and is
// as safe from any thread as the sources it is given.
#pragma once

#include "core/json/variant_rows.hpp"
#include "core/reports/schedule_filter.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "export/formats/requests.hpp"
#include "export/html/set_pack/visuals.hpp"

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace kelvo::exports {

// A file's bytes, or the sentence of its first failure.
using Written = std::expected<std::string, std::string>;

// Refuses a day whose call sheet under the filter cannot be printed.
using CallSheetCheck = std::function<std::expected<void, std::string>(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
    const scheduling::ScheduleFilter& filter)>;

// What writers use besides the snapshot: the set pack's pictures and plan
// drawings, and the check an HTML call sheet's day passes before it is
// written.
struct WriterSources {
  const html::set_pack::AssetReader& read_asset;
  const html::set_pack::PlanDrawer& draw_plan;
  const CallSheetCheck& check_call_sheet;
};

template <class Request>
using Writer = Written (*)(const ProjectSnapshot& snapshot, const Request& request,
                           const WriterSources& sources);

template <class Request>
struct ExportedFormat {
  using request_type = Request;
  std::string_view name = {};  // the variant name of the JSON form
  Writer<Request> write = nullptr;
};

template <class Request>
[[nodiscard]] constexpr ExportedFormat<Request> exported(std::string_view name,
                                                         Writer<Request> write) {
  return {.name = name, .write = write};
}

// The writers of the formats (writers.cpp); the formats' own sentences
// pass unchanged.
namespace writers {
Written workbook(const ProjectSnapshot& snapshot, const format::Workbook& request,
                 const WriterSources& sources);
Written csv(const ProjectSnapshot& snapshot, const format::Csv& request,
            const WriterSources& sources);
Written call_sheet_html(const ProjectSnapshot& snapshot, const format::CallSheetHtml& request,
                        const WriterSources& sources);
Written filtered_call_sheet_html(const ProjectSnapshot& snapshot,
                                 const format::FilteredCallSheetHtml& request,
                                 const WriterSources& sources);
Written final_draft(const ProjectSnapshot& snapshot, const format::FinalDraft& request,
                    const WriterSources& sources);
Written rental_rfq_xlsx(const ProjectSnapshot& snapshot, const format::RentalRfqXlsx& request,
                        const WriterSources& sources);
Written mms_sex(const ProjectSnapshot& snapshot, const format::MmsSex& request,
                const WriterSources& sources);
Written camera_log_csv(const ProjectSnapshot& snapshot, const format::CameraLogCsv& request,
                       const WriterSources& sources);
Written resolve_markers_csv(const ProjectSnapshot& snapshot,
                            const format::ResolveMarkersCsv& request, const WriterSources& sources);
Written ale(const ProjectSnapshot& snapshot, const format::Ale& request,
            const WriterSources& sources);
Written on_set_pack_html(const ProjectSnapshot& snapshot, const format::OnSetPackHtml& request,
                         const WriterSources& sources);
}  // namespace writers

inline constexpr auto export_formats = std::tuple{
    exported<format::Workbook>("Workbook", &writers::workbook),
    exported<format::Csv>("Csv", &writers::csv),
    exported<format::CallSheetHtml>("CallSheetHtml", &writers::call_sheet_html),
    exported<format::FilteredCallSheetHtml>("FilteredCallSheetHtml",
                                            &writers::filtered_call_sheet_html),
    exported<format::FinalDraft>("FinalDraft", &writers::final_draft),
    exported<format::RentalRfqXlsx>("RentalRfqXlsx", &writers::rental_rfq_xlsx),
    exported<format::MmsSex>("MmsSex", &writers::mms_sex),
    exported<format::CameraLogCsv>("CameraLogCsv", &writers::camera_log_csv),
    exported<format::ResolveMarkersCsv>("ResolveMarkersCsv", &writers::resolve_markers_csv),
    exported<format::Ale>("Ale", &writers::ale),
    exported<format::OnSetPackHtml>("OnSetPackHtml", &writers::on_set_pack_html),
};

// --------------------------------------------------------------- derived

using ExportFormats = std::decay_t<decltype(export_formats)>;

// An export request: one alternative per row, in the rows' order.
using ExportRequest = json::row_variant<ExportFormats>;

// The JSON cases of an enumeration of the requests, in the rows' order.
inline constexpr auto export_request_variants = json::row_cases(export_formats);

// The file `request` names over `snapshot`, by its row's writer. Writes
// nothing itself.
[[nodiscard]] Written write_export(const ProjectSnapshot& snapshot, const ExportRequest& request,
                                   const WriterSources& sources);

}  // namespace kelvo::exports
