// What a reader copies or searches in our PDFs. The engine gives a glyph
// the character its font's character map assigns it, before the text it was
// shaped from; the Arabic and Hebrew fonts assign their contextual forms
// and ligatures the presentation-form characters (U+FB00 to U+FDFF, U+FE70
// to U+FEFF), so copied Arabic would read in those and not in the letters
// typed. The mend: every entry of a font's ToUnicode map that gives such a
// character is given its compatibility composition (NFKC) instead, the
// letters it stands for ("ﻣ" becomes "م", "ﻻ" becomes "لا"). The letters of
// one right-to-left glyph are written as it is drawn, right to left: a
// reader (poppler's pdftotext among them) puts a right-to-left word back in
// order by reversing what it finds drawn, glyph texts included.
// Pure; safe from any thread.
#pragma once

#include "pdf/engine/pdf_error.hpp"
#include "pdf/engine/typesetter.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::pdf {

// The ToUnicode map `cmap` with its single-glyph entries ("<0001> <FEE3>")
// mended, or none when no entry needed it. Other entries, ranges among
// them, are kept as they are.
[[nodiscard]] std::optional<std::string> with_typed_letters(std::string_view cmap);

// `pdf` with the ToUnicode map of every font mended; the same bytes when no
// map needed it. Render when the file cannot be read back.
[[nodiscard]] std::expected<Bytes, PdfError> with_typed_letters(Bytes pdf);

}  // namespace kelvo::pdf
