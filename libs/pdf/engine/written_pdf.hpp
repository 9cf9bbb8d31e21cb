// A document made with libqpdf, written out as PDF bytes whose /ID comes
// from the content, so the same document always gives the same bytes.
// Throws libqpdf's exceptions; callers catch them. Safe from any thread for
// a document no other thread touches.
#pragma once

#include "pdf/engine/typesetter.hpp"

class QPDF;

namespace kelvo::pdf {

[[nodiscard]] Bytes written_pdf(QPDF& document);

}  // namespace kelvo::pdf
