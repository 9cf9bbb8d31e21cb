// What a reader copies or searches in our PDFs. The engine gives a glyph
// the character its font's character map assigns it, before the text it was
// shaped from, and of several such characters the last. So the Arabic and
// Hebrew fonts' contextual forms and ligatures would copy as
// presentation-form characters (U+FB00 to U+FDFF, U+FE70 to U+FEFF), not
// as the letters typed; and a CJK face draws a unified ideograph and its
// compatibility twin (U+F900 to U+FAFF, U+2F800 to U+2FA1F) with one glyph,
// so "年" would copy as U+F98E. The mend: every entry of a font's ToUnicode
// map that gives a presentation form is given its compatibility
// composition (NFKC), the letters it stands for ("ﻣ" becomes "م", "ﻻ"
// becomes "لا"), and one that gives a character with a canonical twin (a
// singleton of NFC) the character it stands for ("年" for U+F98E, "Ω" for
// the ohm sign). The letters of one right-to-left glyph are written as it
// is drawn, right to left: a reader (poppler's pdftotext among them) puts a
// right-to-left word back in order by reversing what it finds drawn, glyph
// texts included.
// Pure; safe from any thread.
#pragma once

#include "pdf/engine/pdf_error.hpp"
#include "pdf/engine/typesetter.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class QPDF;

namespace kelvo::pdf {

// The ToUnicode map `cmap` with its single-glyph entries ("<0001> <FEE3>")
// mended, or none when no entry needed it. Other entries, ranges among
// them, are kept as they are.
[[nodiscard]] std::optional<std::string> with_typed_letters(std::string_view cmap);

// The text, UTF-8, of each glyph code of the single-glyph entries of the
// ToUnicode map `cmap`.
[[nodiscard]] std::map<std::uint32_t, std::string> glyph_texts(std::string_view cmap);

// `pdf` with the ToUnicode map of every font mended; the same bytes when no
// map needed it. Render when the file cannot be read back.
[[nodiscard]] std::expected<Bytes, PdfError> with_typed_letters(Bytes pdf);

// The same mend on a document read already; whether any map changed.
// Throws libqpdf's exceptions.
bool mend_typed_letters(QPDF& document);

}  // namespace kelvo::pdf
