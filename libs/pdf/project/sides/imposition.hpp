// Two panels on one sheet: the pages of a compiled PDF as compile_read
// gives it (read once), taken in pairs, each pair side by side on a sheet
// twice the left panel's width and its height, the right panel at x = the
// left panel's width, with a fold mark at the top and bottom of the fold
// (12 pt long, 0.75 pt, solid black). An odd last
// page, the template's filler, is dropped first. The file's /ID is made
// from its content, so the same panels always give the same bytes.
// Runs libqpdf in process; its exceptions are caught here. Safe from any
// thread: each call has its own documents.
#pragma once

#include "pdf/engine/pdf_error.hpp"
#include "pdf/engine/typesetter.hpp"

#include <expected>

class QPDF;

namespace kelvo::pdf::sides {

// The imposed PDF. Render "could not impose the sides: {why}" when the
// panels have no page or libqpdf fails.
[[nodiscard]] std::expected<Bytes, PdfError> two_up(QPDF& panels);

}  // namespace kelvo::pdf::sides
