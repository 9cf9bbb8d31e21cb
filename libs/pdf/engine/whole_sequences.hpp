// Emoji sequences copied whole. The fallback font draws a family or a flag
// ("👨‍👩‍👧", "🏳️‍🌈") that it has no glyph of its own for as its parts, each
// joiner a hidden space glyph, and a variation selector is left out of what
// a document prints (variation_selectors.hpp), so a reader would copy the
// parts alone. The glyphs drawn for each such sequence of the input are
// given the sequence as their actual text (a marked-content span), which a
// reader such as poppler's pdftotext copies in their place. A sequence
// whose glyphs the input also holds bare (typed without its joiners or
// selectors) is left as drawn: the glyphs cannot tell which was typed.
// Pure; safe from any thread.
#pragma once

#include "pdf/engine/pdf_error.hpp"
#include "pdf/engine/typesetter.hpp"

#include <expected>
#include <map>
#include <string>
#include <string_view>

class QPDF;

namespace kelvo::pdf {

// Of each sequence in `input` (UTF-8) holding a joiner (U+200D) or an
// emoji variation selector (U+FE0E, U+FE0F), the letters drawn for it
// (the sequence without its default-ignorable characters) and the
// sequence; none of a sequence the input also holds bare.
[[nodiscard]] std::map<std::string, std::string> joined_sequences(std::string_view input);

// `pdf`, compiled from `input`, with the glyphs drawn for each sequence of
// joined_sequences(input) marked with it as their actual text; the same
// bytes when there is none. Render when the file cannot be read back.
[[nodiscard]] std::expected<Bytes, PdfError> with_whole_sequences(Bytes pdf,
                                                                  std::string_view input);

// The same marks on a document read already; whether any page changed.
// Throws libqpdf's exceptions.
bool mark_whole_sequences(QPDF& document, std::string_view input);

}  // namespace kelvo::pdf
