// The screenplay PDF reader: a text PDF has no paragraphs, only positioned
// pieces of text, so lines are rebuilt from the pieces' positions, scene
// headings found by their prefix and their left edge, and every other line
// classed by its indent from the heading margin and its case (action at the
// margin, dialogue indented, cues further, transitions further still).
// Each scene's length is measured from the lines it takes on the page.
// Shooting-script print is read too: scene numbers in either margin or at
// both ends of a heading with no prefix, headings wrapped onto a second
// line, parentheticals wrapped until their ")" closes them, dual dialogue
// in two columns under two cues on one line, going on over a page turn
// that repeats the cues (the pair stays whole; the turn falls before the
// block after it).
// Page numbers and the other lines of a page's head and foot that repeat as
// page furniture does (pdf_marks.hpp), "(MORE)" and "CONTINUED" lines (with
// their scene and page numbers), revision asterisks in the right margin and
// text printed twice over are dropped; a new page is a page break before
// the next block. Right-to-left text reads in the order typed
// (pdf_bidi.hpp). Blocks carry no revision marks.
//
// Positions are points on the page as shown, y growing upward from the
// crop box's lower left (see pdf_text.hpp), in single precision.
// Pure functions, safe from any thread.
#pragma once

#include "core/script/script_scene.hpp"
#include "parsers/pdf/pdf_text.hpp"
#include "parsers/script/script_error.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::parsers::pdf {

// Where an item joined into a segment after its first begins.
struct JoinedPiece {
  std::size_t offset = 0;  // in the segment's text, after any space put before it
  float x = 0;
  float gap = 0;  // from the right edge of the segment so far
  // Parted from the extractor's word before it: a scene number printed
  // against its heading ("I-1-AINT.").
  bool parted = false;
  friend bool operator==(const JoinedPiece&, const JoinedPiece&) = default;
};

// A run of text on one line taken as one piece.
struct Segment {
  std::string text = {};
  float x = 0;                           // left edge of its first item
  float right = 0;                       // the largest right edge of its items
  std::vector<JoinedPiece> joined = {};  // the items after the first, left to right
  friend bool operator==(const Segment&, const Segment&) = default;
};

struct Line {
  std::vector<Segment> segments = {};  // left to right
  std::uint32_t page = 0;
  float y = 0;  // the line y of its first item
  float page_height = 0;
  friend bool operator==(const Line&, const Line&) = default;
};

// The screenplay in the PDF `bytes`. Pdf with the extractor's sentence when
// the file cannot be read; NoText when it holds no text but blanks;
// TurnedText naming the first page whose text is all sideways or upside
// down; SlowText when its text takes longer or more memory to read than a
// screenplay can need. Text with no line that can open a scene gives a
// script with no scenes.
[[nodiscard]] std::expected<Script, ScriptError> parse(std::string_view bytes);

// The lines of the items, top of each page first: upright items only
// (rotation within 3 degrees of 0), grouped by line and joined into
// segments, a scene number printed against its heading parted from it
// with a space. Blank items must already be gone.
[[nodiscard]] std::vector<Line> layout(std::vector<TextItem> items);

struct NumberedText {
  std::string_view text;              // after the scene number and its white space
  std::optional<std::string> number;  // trimmed, trailing full stops removed
};

// A leading scene number ("12A INT. HOUSE") when what follows it is a
// heading or an omitted mark; otherwise the whole text and no number.
[[nodiscard]] NumberedText heading_prefix(std::string_view text);

// True when `text` without the non-letters at both ends is "omitted" in any
// ASCII case: "12 OMITTED 12", "*OMITTED*".
[[nodiscard]] bool is_omitted(std::string_view text);

// At least one upper-case letter and no lower-case one.
[[nodiscard]] bool uppercase(std::string_view text);

// The median distance between consecutive lines of a page, among those
// from 8 to 16 points; 12 when there is none.
[[nodiscard]] float line_height(std::span<const Line> lines);

}  // namespace kelvo::parsers::pdf
