// Test support. `outline`: a script written as one line of text, so a table
// row can state a whole expected result. Scenes are separated by " / ", blocks by
// " | "; each block is its kind's letter (H A C D P T S L O), a colon and
// its text, preceded by "=" for a forced page break or "[label]" for a
// source page; a heading with a scene number starts "H#number:".
#pragma once

#include "core/script/script_scene.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::parsers::testing {

[[nodiscard]] std::string outline(const Script& script);

// `pdf_document`: a PDF written operator by operator, so a test knows where
// every piece of text stands. Text is 12-point Courier (a standard font, not
// embedded); ASCII only.
struct PdfText {
  double x = 0;  // the text origin in the page's own space, before any rotation
  double y = 0;
  std::string text = {};
  double rotation = 0;         // degrees, counter-clockwise
  bool right_to_left = false;  // set as a right-to-left paragraph (by Typst only)
};

struct PdfPage {
  double width = 612;  // the media box from the origin, US letter by default
  double height = 792;
  std::vector<double> crop_box = {};  // x0 y0 x1 y1; none when empty
  int rotate = 0;                     // the page's /Rotate
  std::vector<PdfText> texts = {};
};

[[nodiscard]] std::string pdf_document(const std::vector<PdfPage>& pages);

// A PDF of `objects` (object n is objects[n - 1], the first the catalog),
// each written as "n 0 obj", with its cross-reference table and trailer.
[[nodiscard]] std::string pdf_file(const std::vector<std::string>& objects);

// Points.
struct Paper {
  double width = 0;
  double height = 0;
};
inline constexpr Paper us_letter{612, 792};
inline constexpr Paper a4{595.28, 841.89};
inline constexpr Paper us_legal{612, 1008};

// A line a page prints in its head or foot besides its number, as a
// screenwriting program's header and footer do: "{page}" and "{pages}" in
// its text stand for the page's number and the page count.
struct PageMark {
  enum class Edge : std::uint8_t { Head, Foot };
  Edge edge = Edge::Head;
  bool centred = false;  // on the page; else from the heading margin
  std::string text = {};
  double from_edge = 36;  // points from the paper's top or bottom edge to the baseline
};

// `script` printed as a screenplay on `paper`: 12-point lines from an
// inch below the top to an inch above the bottom, the heading and action
// 1.5 inches from the left edge, dialogue, cues and transitions indented as
// usual, scene numbers in both margins (the left one 0.75 inch from the
// edge, clear of the heading's join gap; the right one an inch from the
// right edge), a blank line before headings, action, cues and transitions,
// page numbers half an inch down from the second page on, and the style's
// marks on every page. A block that starts a page (a forced page turn) starts a new
// one. Lines are not wrapped: a block's lines are its own; with
// `direction_from_text`, the lines of a block whose first letter with a
// direction is right to left are set as a right-to-left paragraph, as word
// processors do, else every line left to right. Action whose text is one
// of `centred` is set centred on the page, as Fountain's "> text <".
struct PrintStyle {
  std::vector<PageMark> marks = {};
  bool direction_from_text = false;
  std::vector<std::string> centred = {};
};
[[nodiscard]] std::vector<PdfPage> typeset(const Script& script, Paper paper = us_letter,
                                           const PrintStyle& style = {});

// `script` as a shooting script on `paper`, 12-point lines from an inch
// below the top, margins and page numbers as `typeset` prints them: headings wrapped at 52
// characters with the scene number in both margins, action wrapped at 60 characters, speech at 35,
// parentheticals at 25 and hung one character in; a cue kept on the page
// with its speech; a scene that runs onto a new page closes with
// "(CONTINUED)" and goes on under "n CONTINUED: n"; a cue whose text is in
// `dual_cues` stands in a column beside the cue and speech before it, and
// such a pair that does not fit goes on over the page, "(MORE)" under the
// columns that run on and their cues repeated with "(CONT'D)".
[[nodiscard]] std::vector<PdfPage> shooting_script(const Script& script,
                                                   const std::vector<std::string>& dual_cues,
                                                   Paper paper = us_letter);

}  // namespace kelvo::parsers::testing
