/*
 * Compiles the call sheet and, when a forced page break makes it too long, compiles it a second
 * time without the break. The first result is read back with libqpdf only to count its pages, and
 * a failure at either stage comes back as the error of the expected value.
 */
#include "pdf/reports/call_sheet.hpp"

#include <qpdf/QPDF.hh>

#include <exception>

namespace kelvo::pdf::reports {
namespace {

// The page count of a PDF the typesetter wrote; Render when it cannot be
// read back (it always can, unless the typesetter misbehaved).
std::expected<std::size_t, PdfError> page_count(const Bytes& pdf) {
  try {
    QPDF reader;
    reader.setSuppressWarnings(true);
    // The reader does not copy the buffer, so `pdf` has to outlive it.
    reader.processMemoryFile("call-sheet.pdf", reinterpret_cast<const char*>(pdf.data()),
                             pdf.size());
    return reader.getAllPages().size();
  } catch (const std::exception& error) {
    return std::unexpected(render_error(error.what()));
  }
}

}  // namespace

bool wants_forced_break(const CallSheet& sheet, CallSheetLayout layout) {
  return layout == CallSheetLayout::Standard &&
         (!sheet.crew.empty() || !sheet.department_notes.empty() || sheet.advance.has_value());
}

std::expected<Bytes, PdfError> render_call_sheet_with_options(TemplateKind kind,
                                                              const CallSheet& sheet,
                                                              CallSheetLayout layout,
                                                              const PrintOptions& options) {
  CallSheetView view{.sheet = std::cref(sheet),
                     .layout = layout,
                     .force_break = wants_forced_break(sheet, layout),
                     .day_pages = {},
                     .advance_pages = {}};
  // A total that cannot be shown ends the call before anything is compiled.
  auto day_pages = display_pages(scene_eighths(sheet.day));
  if (!day_pages) return std::unexpected(day_pages.error());
  view.day_pages = std::move(*day_pages);
  if (sheet.advance) {
    auto advance_pages = display_pages(scene_eighths(*sheet.advance));
    if (!advance_pages) return std::unexpected(advance_pages.error());
    view.advance_pages = std::move(*advance_pages);
  }

  auto pdf = compile(kind, view, options);
  // A failed compile, or a sheet without the break, is returned as it is, with no page count.
  if (!pdf || !view.force_break) return pdf;
  const auto pages = page_count(*pdf);
  if (!pages) return std::unexpected(pages.error());
  // Two pages keep the break; three or more lead to the second compile, whose result is returned
  // whatever its length.
  if (*pages < pages_without_forced_break) return pdf;
  view.force_break = false;
  return compile(kind, view, options);
}

}  // namespace kelvo::pdf::reports
