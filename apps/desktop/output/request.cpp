/*
 * Maps a PDF request to the PDF library's report: the visitor rebuilds the two call sheet kinds,
 * turning their compact flag into a layout, and passes any other kind on as it is.
 */
#include "desktop/output/request.hpp"

#include <type_traits>

namespace kelvo::desktop::output {
namespace {

pdf::CallSheetLayout layout(bool compact) {
  return compact ? pdf::CallSheetLayout::Compact : pdf::CallSheetLayout::Standard;
}

}  // namespace

pdf::Report document_request(const PdfReport& report) {
  return std::visit(
      [](const auto& request) -> pdf::Report {
        using R = std::decay_t<decltype(request)>;
        // The untaken branches are discarded for each alternative, so just the call sheet types
        // need a compact member.
        if constexpr (std::is_same_v<R, pdf_report::CallSheet>) {
          return pdf::report::CallSheet{.shoot_day_id = request.shoot_day_id,
                                        .layout = layout(request.compact)};
        } else if constexpr (std::is_same_v<R, pdf_report::FilteredCallSheet>) {
          return pdf::report::FilteredCallSheet{.shoot_day_id = request.shoot_day_id,
                                                .filter = request.filter,
                                                .layout = layout(request.compact)};
        } else {
          return request;
        }
      },
      report);
}

}  // namespace kelvo::desktop::output
