// A document made with libqpdf, written out as PDF bytes whose /ID comes
// from the content, so the same document always gives the same bytes.
// written_pdf throws libqpdf's exceptions; callers catch them. Safe from
// any thread for a document no other thread touches.
#pragma once

#include "pdf/engine/pdf_error.hpp"
#include "pdf/engine/typesetter.hpp"

#include <exception>
#include <expected>
#include <functional>

class QPDF;

namespace kelvo::pdf {

[[nodiscard]] Bytes written_pdf(QPDF& document);

// `pdf` read back and handed to `mend`, which says whether it changed the
// document: written out again when it did, the same bytes when not. Render
// when `pdf` cannot be read back; catches libqpdf's exceptions.
// Render "could not read the PDF back: {why}": what a libqpdf exception
// met while reading a compiled PDF back becomes.
[[nodiscard]] PdfError read_back_error(const std::exception& error);

[[nodiscard]] std::expected<Bytes, PdfError> mended_pdf(Bytes pdf,
                                                        const std::function<bool(QPDF&)>& mend);

}  // namespace kelvo::pdf
