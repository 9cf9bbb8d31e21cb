// The dispatch of a document request to its row of the document kinds, and
// the builders of the kinds.
#include "pdf/dood/dood.hpp"
#include "pdf/project/project.hpp"
#include "pdf/reports/call_sheet.hpp"
#include "pdf/reports/stripboard.hpp"

namespace kelvo::pdf {
namespace {

// Both call sheet builders end here and differ only in the filter they pass, so a change to this
// path reaches the filtered and the unfiltered sheet alike.
std::expected<Bytes, PdfError> print_call_sheet(const Project& project,
                                                std::string_view shoot_day_id,
                                                const scheduling::ScheduleFilter& filter,
                                                CallSheetLayout layout, const Printing& printing) {
  // The input can fail; its error is returned unchanged before any rendering, and `*sheet` is read
  // only once it holds a value.
  const auto sheet = project.filtered_call_sheet_input(shoot_day_id, filter);
  if (!sheet) return std::unexpected(sheet.error());
  return reports::render_call_sheet_with_options(printing.kind, *sheet, layout, project.options());
}

}  // namespace

// The alternative held by `report` selects the builder by its type. The lambda is instantiated for
// each alternative of the variant, so one without a usable `kind_of` row stops the build instead
// of failing at run time.
std::expected<Bytes, PdfError> Project::render(const Report& report,
                                               const AssetReader& assets) const {
  return std::visit(
      [&]<class Request>(const Request& request) -> std::expected<Bytes, PdfError> {
        // Binding a constexpr reference needs a row with static storage; the lookup is settled at
        // compile time.
        constexpr auto& kind = kind_of<Request>;
        return kind.build(*this, request, {.kind = kind.kind, .assets = assets});
      },
      report);
}

namespace builders {

// The empty filter stands for no filtering, so a default ScheduleFilter has to keep that meaning.
std::expected<Bytes, PdfError> call_sheet(const Project& project, const request::CallSheet& request,
                                          const Printing& printing) {
  return print_call_sheet(project, request.shoot_day_id, {}, request.layout, printing);
}

std::expected<Bytes, PdfError> filtered_call_sheet(const Project& project,
                                                   const request::FilteredCallSheet& request,
                                                   const Printing& printing) {
  return print_call_sheet(project, request.shoot_day_id, request.filter, request.layout, printing);
}

std::expected<Bytes, PdfError> filtered_dood(const Project& project,
                                             const request::FilteredDood& request,
                                             const Printing& printing) {
  // Unlike the call sheets, the input goes straight into the renderer, with no early return
  // between the two.
  return dood::render_dood_with_options(printing.kind, project.filtered_dood_input(request.filter),
                                        project.options());
}

std::expected<Bytes, PdfError> filtered_stripboard(const Project& project,
                                                   const request::FilteredStripboard& request,
                                                   const Printing& printing) {
  return reports::render_stripboard_with_options(
      printing.kind, project.filtered_stripboard_input(request.filter), project.options());
}

std::expected<Bytes, PdfError> stripboard(const Project& project, const request::Stripboard&,
                                          const Printing& printing) {
  // The plain stripboard has its own input method; it is not the filtered one called with an empty
  // filter, as the plain call sheet is.
  return reports::render_stripboard_with_options(printing.kind, project.stripboard_input({}),
                                                 project.options());
}

std::expected<Bytes, PdfError> dood(const Project& project, const request::Dood&,
                                    const Printing& printing) {
  // Name lookup before `::` ignores functions, so `dood::` still finds the namespace inside a
  // function that is itself called `dood`.
  return dood::render_dood_with_options(printing.kind, project.dood_input({}), project.options());
}

}  // namespace builders
}  // namespace kelvo::pdf
