// Right-to-left words as the screenplay PDF reader takes them. A PDF draws
// a line's words where they stand on the page, and the extractor gives
// each word's letters left to right as well, so Arabic and Hebrew come out
// backwards: "محمد الأحمد" as "دمحألا دمحم". The lines are taken to be set
// left to right, as screenplays in Latin letters are, so the order the
// words were typed in comes back by reversing the letters of each
// right-to-left word and the order of each run of such words (with the
// numbers and punctuation between them) printed close enough to be read
// together.
// Pure functions, safe from any thread.
#pragma once

#include "parsers/script/pdf_text.hpp"

#include <span>
#include <vector>

namespace kelvo::parsers::pdf {

// The items of one line, sorted left to right, with each run of
// right-to-left words, each less than `join_gap` from the next, made one
// item in the typed order: its words joined by a space where a gap parts
// them on the page, its box spanning theirs.
[[nodiscard]] std::vector<TextItem> in_typed_order(std::span<const TextItem* const> line,
                                                   float join_gap);

}  // namespace kelvo::parsers::pdf
