// The dispatch of a document request to its builder. Documents whose
// builders are not part of this version answer with one Data sentence that
// names them, so a request never falls through silently.
#include "pdf/project/project.hpp"

#include <fmt/format.h>

namespace kelvo::pdf {
namespace {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};

PdfError not_available(std::string_view document) {
  return data_error(fmt::format("{} documents are not available in this version", document));
}

}  // namespace

std::expected<Bytes, PdfError> Project::filtered(const scheduling::ScheduleFilter& filter,
                                                 bool stripboard) const {
  const ProjectSnapshot narrowed = scheduling::schedule_projection(*snapshot_, filter);
  Project project = make(narrowed);
  project.options_ = options_;
  return stripboard ? project.stripboard(filter) : project.dood(filter);
}

std::expected<Bytes, PdfError> Project::render(const Report& report, const AssetReader&) const {
  return std::visit(
      Overload{
          [&](const report::Stripboard&) { return stripboard({}); },
          [&](const report::Dood&) { return dood({}); },
          [&](const report::FilteredStripboard& request) { return filtered(request.filter, true); },
          [&](const report::FilteredDood& request) { return filtered(request.filter, false); },
          [&](const report::CallSheet& request) {
            return call_sheet(request.shoot_day_id, request.layout);
          },
          [&](const report::FilteredCallSheet& request) {
            return filtered_call_sheet(request.shoot_day_id, request.filter, request.layout);
          },
          [&](const auto& request) -> std::expected<Bytes, PdfError> {
            return std::unexpected(not_available(std::decay_t<decltype(request)>::document));
          },
      },
      report);
}

}  // namespace kelvo::pdf
