// The document kinds, one row each, in the order of the interface's
// requests: the kind's name, its request record (request.hpp), the template
// it compiles and the builder that prints it. The document request `Report`, the interface's
// `PdfReport` with its JSON cases, and the dispatch of `Project::render` all derive from this list;
// nothing else lists the kinds.
//
// A row that leaves out its builder or its template does not build, and a template is named by a
// file in libs/pdf/templates/ (a name that is not there does not build either: template_kind.hpp).
// Compile-time constants; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/json/variant_rows.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/engine/template_kind.hpp"
#include "pdf/project/request.hpp"

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

namespace kelvo::pdf {

class Project;

// An asset's bytes by its id, or the reason it cannot be read.
using AssetReader = std::function<std::expected<Bytes, std::string>(std::string_view asset_id)>;

// What a builder prints with besides the project: its row's template and
// the project's pictures.
struct Printing {
  TemplateKind kind;
  const AssetReader& assets;
};

template <class Request>
using Builder = std::expected<Bytes, PdfError> (*)(const Project& project, const Request& request,
                                                   const Printing& printing);

template <class Request>
struct PrintedKind {
  using request_type = Request;
  std::string_view name = {};  // the variant name of the JSON form
  TemplateKind kind;           // no default: only a file in libs/pdf/templates/
  Builder<Request> build = nullptr;
};

template <class Request>
[[nodiscard]] constexpr PrintedKind<Request> printed(std::string_view name, TemplateKind kind,
                                                     Builder<Request> build) {
  return {.name = name, .kind = kind, .build = build};
}

// The builders of the printed kinds (render.cpp). Data and Render failures
// are the documents' own, returned unchanged.
namespace builders {
std::expected<Bytes, PdfError> call_sheet(const Project& project, const request::CallSheet& request,
                                          const Printing& printing);
std::expected<Bytes, PdfError> filtered_call_sheet(const Project& project,
                                                   const request::FilteredCallSheet& request,
                                                   const Printing& printing);
std::expected<Bytes, PdfError> filtered_dood(const Project& project,
                                             const request::FilteredDood& request,
                                             const Printing& printing);
std::expected<Bytes, PdfError> filtered_stripboard(const Project& project,
                                                   const request::FilteredStripboard& request,
                                                   const Printing& printing);
std::expected<Bytes, PdfError> stripboard(const Project& project,
                                          const request::Stripboard& request,
                                          const Printing& printing);
std::expected<Bytes, PdfError> dood(const Project& project, const request::Dood& request,
                                    const Printing& printing);
std::expected<Bytes, PdfError> full_script(const Project& project,
                                           const request::FullScript& request,
                                           const Printing& printing);
std::expected<Bytes, PdfError> daily_sides(const Project& project,
                                           const request::DailySides& request,
                                           const Printing& printing);
std::expected<Bytes, PdfError> daily_progress(const Project& project,
                                              const request::DailyProgress& request,
                                              const Printing& printing);
std::expected<Bytes, PdfError> camera_report(const Project& project,
                                             const request::CameraReport& request,
                                             const Printing& printing);
std::expected<Bytes, PdfError> av_script(const Project& project, const request::AvScript& request,
                                         const Printing& printing);
std::expected<Bytes, PdfError> department_breakdown(const Project& project,
                                                    const request::DepartmentBreakdown& request,
                                                    const Printing& printing);
std::expected<Bytes, PdfError> budget(const Project& project, const request::Budget& request,
                                      const Printing& printing);
std::expected<Bytes, PdfError> deal_memo(const Project& project, const request::DealMemo& request,
                                         const Printing& printing);
std::expected<Bytes, PdfError> location_release(const Project& project,
                                                const request::LocationRelease& request,
                                                const Printing& printing);
std::expected<Bytes, PdfError> rental_rfq(const Project& project, const request::RentalRfq& request,
                                          const Printing& printing);
std::expected<Bytes, PdfError> board(const Project& project, const request::Board& request,
                                     const Printing& printing);
std::expected<Bytes, PdfError> storyboard(const Project& project,
                                          const request::Storyboard& request,
                                          const Printing& printing);
std::expected<Bytes, PdfError> dp_day_packet(const Project& project,
                                             const request::DpDayPacket& request,
                                             const Printing& printing);
std::expected<Bytes, PdfError> dp_packet(const Project& project, const request::DpPacket& request,
                                         const Printing& printing);
}  // namespace builders

inline constexpr auto document_kinds = std::tuple{
    printed<request::CallSheet>("CallSheet", "call_sheet.typ", &builders::call_sheet),
    printed<request::FilteredCallSheet>("FilteredCallSheet", "call_sheet.typ",
                                        &builders::filtered_call_sheet),
    printed<request::FilteredDood>("FilteredDood", "dood.typ", &builders::filtered_dood),
    printed<request::FilteredStripboard>("FilteredStripboard", "stripboard.typ",
                                         &builders::filtered_stripboard),
    printed<request::DailySides>("DailySides", "daily_sides.typ", &builders::daily_sides),
    printed<request::Stripboard>("Stripboard", "stripboard.typ", &builders::stripboard),
    printed<request::Dood>("Dood", "dood.typ", &builders::dood),
    printed<request::DepartmentBreakdown>("DepartmentBreakdown", "department_breakdown.typ",
                                          &builders::department_breakdown),
    printed<request::FullScript>("FullScript", "full_script.typ", &builders::full_script),
    printed<request::AvScript>("AvScript", "av_script.typ", &builders::av_script),
    printed<request::Storyboard>("Storyboard", "storyboard.typ", &builders::storyboard),
    printed<request::DealMemo>("DealMemo", "deal_memo.typ", &builders::deal_memo),
    printed<request::LocationRelease>("LocationRelease", "location_release.typ",
                                      &builders::location_release),
    printed<request::RentalRfq>("RentalRfq", "rental_rfq.typ", &builders::rental_rfq),
    printed<request::Budget>("Budget", "budget.typ", &builders::budget),
    printed<request::Board>("Board", "board.typ", &builders::board),
    printed<request::CameraReport>("CameraReport", "camera_report.typ", &builders::camera_report),
    printed<request::DailyProgress>("DailyProgress", "daily_progress.typ",
                                    &builders::daily_progress),
    printed<request::DpDayPacket>("DpDayPacket", "dp_packet.typ", &builders::dp_day_packet),
    printed<request::DpPacket>("DpPacket", "dp_packet.typ", &builders::dp_packet),
};

// --------------------------------------------------------------- derived

using DocumentKinds = std::decay_t<decltype(document_kinds)>;

// A document request: one alternative per row, in the rows' order.
using Report = json::row_variant<DocumentKinds>;

// The row of `Request`.
template <class Request>
inline constexpr const auto& kind_of =
    std::get<json::row_index<DocumentKinds, Request>>(document_kinds);

// The JSON cases of an enumeration of the requests, in the rows' order.
inline constexpr auto request_variants = json::row_cases(document_kinds);

}  // namespace kelvo::pdf
