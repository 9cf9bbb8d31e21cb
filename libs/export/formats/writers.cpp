/*
 * Turns an export request into the bytes of a file, or into a sentence saying why there is none.
 * write_export picks a writer by the type of the request from the export_formats table, and the
 * writer hands the snapshot and the request's options to the matching export library. Apart from
 * the set pack, the writers pass the library's result through rendered, which brings differing
 * byte and error types to the one type Written. The two call sheet writers first run a check
 * supplied in WriterSources, and the set pack writer projects the day before it renders it.
 */
#include "core/projections/project_day.hpp"
#include "export/editorial/editorial.hpp"
#include "export/exchange/mms_sex.hpp"
#include "export/formats/export_formats.hpp"
#include "export/html/set_pack/set_pack.hpp"
#include "export/project/call_sheet.hpp"
#include "export/project/export.hpp"
#include "export/project/fdx.hpp"
#include "export/xlsx/rental.hpp"

#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace kelvo::exports {
namespace {

// The view points into the string it is given, so that string must outlive it; the writers pass
// fields of the request, which lives for the whole call. An absent value stays nullopt, while a
// present but empty string becomes a present, empty view.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return *text;
}

// Every writer's result as bytes or its sentence, whatever its types.
template <class Bytes, class Error>
Written rendered(std::expected<Bytes, Error> result) {
  if (!result) {
    using editorial::to_string;
    using mms_sex::to_string;
    using project::to_string;
    using xlsx::to_string;
    // The branch not taken is dropped at instantiation, so an error that is already a string needs
    // no to_string. For other error types the using declarations above gather the overloads of
    // four namespaces, and the type of the error selects one.
    if constexpr (std::is_same_v<Error, std::string>) {
      return std::unexpected(std::move(result.error()));
    } else {
      return std::unexpected(to_string(result.error()));
    }
  }
  // A string is moved out whole; any other byte container is copied through its iterators.
  if constexpr (std::is_same_v<Bytes, std::string>) {
    return std::move(*result);
  } else {
    return std::string(result->begin(), result->end());
  }
}

template <class Source>
editorial::SourceMap<Source> source_map(const std::map<std::string, Source>& sources) {
  return {sources.begin(), sources.end()};
}

}  // namespace

namespace writers {

Written workbook(const ProjectSnapshot& snapshot, const format::Workbook& request,
                 const WriterSources&) {
  return rendered(project::export_workbook(snapshot, view(request.crew_day_id)));
}

Written csv(const ProjectSnapshot& snapshot, const format::Csv& request, const WriterSources&) {
  return rendered(project::export_csv(snapshot, view(request.crew_day_id), request.sheet));
}

Written call_sheet_html(const ProjectSnapshot& snapshot, const format::CallSheetHtml& request,
                        const WriterSources& sources) {
  // The variable converts to true when the check passes, so only a failed check returns here, with
  // the check's own error. The request carries no filter, hence the default one in the third
  // argument.
  if (auto refused = sources.check_call_sheet(snapshot, request.shoot_day_id, {}); !refused)
    return std::unexpected(std::move(refused.error()));
  return rendered(project::call_sheet::export_call_sheet(snapshot, request.shoot_day_id));
}

Written filtered_call_sheet_html(const ProjectSnapshot& snapshot,
                                 const format::FilteredCallSheetHtml& request,
                                 const WriterSources& sources) {
  // The check gets the same filter as the export below, so it judges the sheet that will be
  // written.
  if (auto refused = sources.check_call_sheet(snapshot, request.shoot_day_id, request.filter);
      !refused)
    return std::unexpected(std::move(refused.error()));
  return rendered(project::call_sheet::export_filtered_call_sheet(snapshot, request.shoot_day_id,
                                                                  request.filter));
}

Written final_draft(const ProjectSnapshot& snapshot, const format::FinalDraft&,
                    const WriterSources&) {
  return rendered(project::export_fdx(snapshot));
}

Written rental_rfq_xlsx(const ProjectSnapshot& snapshot, const format::RentalRfqXlsx& request,
                        const WriterSources&) {
  return rendered(
      xlsx::rental::export_rental_rfq(snapshot, view(request.vendor), view(request.department)));
}

Written mms_sex(const ProjectSnapshot& snapshot, const format::MmsSex&, const WriterSources&) {
  // A name before :: is looked up among namespaces and types only, so this reaches the namespace
  // although the enclosing function has the same name.
  return rendered(mms_sex::export_exchange(snapshot));
}

Written camera_log_csv(const ProjectSnapshot& snapshot, const format::CameraLogCsv&,
                       const WriterSources&) {
  return rendered(editorial::camera_log_csv(snapshot));
}

Written resolve_markers_csv(const ProjectSnapshot& snapshot,
                            const format::ResolveMarkersCsv& request, const WriterSources&) {
  return rendered(editorial::resolve_markers_csv(snapshot, source_map(request.sources)));
}

Written ale(const ProjectSnapshot& snapshot, const format::Ale& request, const WriterSources&) {
  return rendered(editorial::ale(snapshot, request.frame_rate, source_map(request.sources)));
}

Written on_set_pack_html(const ProjectSnapshot& snapshot, const format::OnSetPackHtml& request,
                         const WriterSources& sources) {
  auto pack = projection::project_day(snapshot, request.shoot_day_id, request.role_preset,
                                      request.recipient_id);
  if (!pack) return std::unexpected(projection::to_string(pack.error()));
  // The first star takes the value out of the result and the second follows the handle it holds,
  // so the error return above has to come first.
  return html::set_pack::render(**pack, sources.read_asset, sources.draw_plan);
}

}  // namespace writers

Written write_export(const ProjectSnapshot& snapshot, const ExportRequest& request,
                     const WriterSources& sources) {
  return std::visit(
      [&]<class Request>(const Request& one) {
        // The row is found at compile time from the request's type. std::visit needs one return
        // type for all alternatives, which is why every writer returns Written.
        constexpr auto& row = std::get<json::row_index<ExportFormats, Request>>(export_formats);
        return row.write(snapshot, one, sources);
      },
      request);
}

}  // namespace kelvo::exports
