// Right-to-left text as the screenplay PDF reader takes it. A PDF draws a
// line's letters where they stand on the page, and the extractor gives
// them left to right, so Arabic and Hebrew come out in visual order:
// "محمد الأحمد" as "دمحألا دمحم", and "שלום." set left to right as
// "םולש.", right to left as ".םולש". Each run of pieces printed close
// enough to be read together is put back in the order typed by the
// inverse of the Unicode bidirectional algorithm, brackets mirrored back.
// The paragraph direction it was set in is not printed: the reading taken
// is the one that does not open on a full stop, comma, question mark or
// other terminal punctuation (typed text ends on those), then the one
// that puts no such mark at the start of a word before its letters
// ("(.O.S)" is drawn order); when both or neither do, left to right,
// unless only the right-to-left reading opens on a letter of its own
// direction. A run with no right-to-left letter is read as drawn, unless
// it puts such a mark at a word's start and read as set right to left it
// does not: the wrapped line of a right-to-left paragraph that holds
// Chinese or Latin words only ("😀 。你好，朋友"). Arabic presentation forms, which some
// fonts map their shaped glyphs to, are read as the letters they stand for.
// Pure functions, safe from any thread.
#pragma once

#include "parsers/pdf/pdf_text.hpp"

#include <span>
#include <vector>

namespace kelvo::parsers::pdf {

// The items of one line, sorted left to right, with the pieces of each run
// of items less than `join_gap` apart that holds right-to-left letters
// made one item in the typed order (its words joined by a space where a
// gap parts them on the page, its box spanning theirs); the run's pieces
// before and after it that read the same either way stay as they are.
[[nodiscard]] std::vector<TextItem> in_typed_order(std::span<const TextItem* const> line,
                                                   float join_gap);

}  // namespace kelvo::parsers::pdf
