// The marks a screenplay PDF prints beside its text, which the PDF reader
// takes apart from the script: scene and page numbers, CONTINUED and
// (MORE) marks, and the page furniture of each page's head and foot
// (page numbers, revision heads, a title or draft date on every page).
// Pure functions, safe from any thread.
#pragma once

#include "parsers/pdf/pdf.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::parsers::pdf {

// Points: same line, same print position, a gap calling for a space.
inline constexpr float line_tolerance = 2.5F;

// A scene or page number: "12", "12A", "A12.", "103", "I-1-A" and "1.2",
// trimmed and without trailing full stops; not "-12", "ONE" or "123456789".
[[nodiscard]] std::optional<std::string> number_token(std::string_view text);

// The number token that ends a segment as a piece of its own.
struct TrailingNumber {
  std::string token;
  std::size_t offset = 0;  // where the piece starts in the segment's text
  float x = 0;
  float gap = 0;  // before the piece; a whole segment stands apart by more than the join gap
};

[[nodiscard]] std::optional<TrailingNumber> trailing_number(const Segment& segment);

// The line's segments' texts joined with one space.
[[nodiscard]] std::string joined(const Line& line);

// The words of `text` between White_Space; views into it.
[[nodiscard]] std::vector<std::string_view> words(std::string_view text);

// "(MORE)" and the CONTINUED marks at a page's foot and head, scene numbers
// at either end and a trailing page count aside: "12 CONTINUED: 12",
// "CONTINUED: (2)", "(CONTINUED)".
[[nodiscard]] bool is_continuation_mark(std::string_view text);

// For each of `lines` (as `layout` gives them, with the document's line
// `height`), whether it is page furniture rather than script text: a
// CONTINUED mark anywhere, or a line of a page's head or foot (above its
// first body line or below its last, within an inch and a half of the
// page's own top or bottom edge, apart from the body by more than a line)
// that is a page number, a revision head ("Blue Rev. (12/28/26)", "Blue
// (12/28/26)", also beside the page number, or a date alone beside it) or
// a line printed as furniture repeats, at the same distance from the edge
// on at least three pages, most pages or every page of a run, its numbers
// aside ("Page 3 of 90", a title, a draft date, left or centred). Such a
// repeated line is furniture only where it stands outside the lines the
// script's text runs on: nearer the edge than the body comes on any page
// from the first scene on, and off the body's rows (not one blank line
// from it) on one of its pages at least. A scene heading, a transition
// and a line one line height from the body (a cue over its speech) are
// never head or foot; so a one-line paragraph opening or ending pages
// ("Silence.", a centred "ACT 2", "11:58 PM.") is script however often
// it repeats.
[[nodiscard]] std::vector<bool> page_furniture(std::span<const Line> lines, float height);

}  // namespace kelvo::parsers::pdf
