// Test support: screenplay pages (script.hpp) printed by the Typst that
// the application's documents use, in Courier Prime 12, so the PDF reader
// meets a real typesetter's output (subset fonts, glyph positioning) and
// not only the PDF that script.hpp writes itself; and a page of a PDF
// turned by its /Rotate entry, as a viewer's "rotate and save" does.
#pragma once

#include "parsers/testing/script.hpp"

#include <expected>
#include <string>
#include <vector>

namespace kelvo::parsers::testing {

// The PDF Typst prints of `pages` (upright text only), or why it could
// not: $KELVO_TYPST when set, else the copy libs/pdf installs.
[[nodiscard]] std::expected<std::string, std::string> typst_document(
    const std::vector<PdfPage>& pages);

// `pdf` with page `index` (from 0) turned `degrees` further by its /Rotate.
[[nodiscard]] std::string rotate_page(const std::string& pdf, int index, int degrees);

}  // namespace kelvo::parsers::testing
