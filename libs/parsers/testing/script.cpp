/*
 * Prints scripts as small PDF files for the readers to be tested on, and sums up a script as one
 * line of text for comparison. `typeset` and `shooting_script` turn a `Script` into pages of
 * positioned texts, `pdf_document` turns such pages into PDF objects, and `pdf_file` joins the
 * objects into a file. Positions are in points from the lower left corner of the paper, so y falls
 * as the text goes down; lines are 12 points apart and a character is 7.2 wide.
 */
#include "parsers/testing/script.hpp"

#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

namespace kelvo::parsers::testing {
namespace {

// Indexed by the numeric value of `BlockKind`, so the letters must stay in the order of that enum,
// and a new kind needs a letter here.
constexpr char kind_letters[] = "HACDPTSLO";

// Writes a page mark if there is one, the kind's letter, the scene number on the first block only,
// and the text. A first block of the kind at index 0 in scene 12 reads "H#12:INT. DOCK", or
// "[7]H#12:INT. DOCK" when a source page labelled 7 starts there. A page start of another sort
// shows as "=".
std::string block_outline(const ScriptBlock& block, const ScriptScene& scene, bool first) {
  std::string out;
  if (block.page_start) {
    if (const auto* source = std::get_if<page_start::Source>(&*block.page_start)) {
      out += "[" + source->label + "]";
    } else {
      out += "=";
    }
  }
  out += kind_letters[static_cast<int>(block.kind)];
  if (first && scene.number) out += "#" + *scene.number;
  out += ":" + block.text;
  return out;
}

// Parentheses delimit a PDF string and a backslash escapes, so these three get a backslash before
// them. Other bytes pass unchanged and are read in the font's encoding.
std::string pdf_string(std::string_view text) {
  std::string out = "(";
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

std::string content_stream(const PdfPage& page) {
  std::string out;
  for (const PdfText& text : page.texts) {
    const double radians = text.rotation * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // The first four numbers are a rotation matrix, which turns the text anticlockwise about its
    // own start: 90 degrees gives 0 1 -1 0. Each text sets its full position, so none depends on
    // the one before.
    out += fmt::format("BT /F1 12 Tf {:.4f} {:.4f} {:.4f} {:.4f} {:.2f} {:.2f} Tm {} Tj ET\n", c, s,
                       -s, c, text.x, text.y, pdf_string(text.text));
  }
  return out;
}

}  // namespace

// Object n is `objects[n - 1]`, and the first must be the catalog, because the trailer names
// object 1 as the root.
std::string pdf_file(const std::vector<std::string>& objects) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it is the byte where the object begins. The first
    // one starts at 9, right after the header line.
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  const std::size_t xref = out.size();
  out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  // A cross-reference entry must be exactly 20 bytes, counting the space before the line feed.
  // Entry 0 heads the list of free objects, hence one entry more than there are objects.
  for (const std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
  out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                     objects.size() + 1, xref);
  return out;
}

// The object numbers are fixed by the order of the pushes: 1 catalog, 2 page tree, 3 font, then
// two for each page. Page i is object 4 + 2i and its content 5 + 2i, so the second page is 6 with
// content 7. Another shared object would shift all of these.
std::string pdf_document(const std::vector<PdfPage>& pages) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) kids += fmt::format("{} 0 R ", 4 + 2 * i);
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back(fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages.size()));
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfPage& page = pages[i];
    std::string crop;
    // A crop box counts only with exactly four numbers; otherwise the page is written without one.
    if (page.crop_box.size() == 4) {
      crop = fmt::format(" /CropBox [{} {} {} {}]", page.crop_box[0], page.crop_box[1],
                         page.crop_box[2], page.crop_box[3]);
    }
    objects.push_back(fmt::format(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}]{} /Rotate {} /Resources << /Font << "
        "/F1 3 0 R >> >> /Contents {} 0 R >>",
        page.width, page.height, crop, page.rotate, 5 + 2 * i));
    const std::string stream = content_stream(page);
    // The length covers the line feed that ends the last text, so `endstream` follows directly and
    // still stands on its own line.
    objects.push_back(fmt::format("<< /Length {} >>\nstream\n{}endstream", stream.size(), stream));
  }
  return pdf_file(objects);
}

// Points from the edges of the paper.
constexpr double body_margin = 72;
constexpr double page_number_right = 108;
constexpr double page_number_down = 36;
constexpr double right_number_right = 72;

PdfPage blank_page(Paper paper) { return {.width = paper.width, .height = paper.height}; }

// A new page, numbered from the second on.
void add_page(std::vector<PdfPage>& pages, Paper paper) {
  pages.push_back(blank_page(paper));
  // Counted after the push, so the new page's own number is printed: the second page shows "2.".
  pages.back().texts.push_back({paper.width - page_number_right, paper.height - page_number_down,
                                fmt::format("{}.", pages.size())});
}

// Replaces every occurrence, so "{page} of {pages}" on page 2 of 5 gives "2 of 5". The closing
// brace keeps "{page}" from matching inside "{pages}", and starting over from the front ends
// because digits never form a field again.
std::string with_page(std::string_view text, std::size_t page, std::size_t pages) {
  std::string out(text);
  for (const auto& [field, value] :
       {std::pair{std::string_view("{page}"), page}, {std::string_view("{pages}"), pages}}) {
    for (std::size_t at = out.find(field); at != std::string::npos; at = out.find(field))
      out.replace(at, field.size(), std::to_string(value));
  }
  return out;
}

// Points: the advance of one Courier character at 12 points.
constexpr double character_width = 7.2;

void add_marks(std::vector<PdfPage>& pages, const std::vector<PageMark>& marks) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    PdfPage& page = pages[i];
    for (const PageMark& mark : marks) {
      std::string text = with_page(mark.text, i + 1, pages.size());
      // Ten characters are 72 points wide and start at 270 on paper 612 points wide. The width is
      // counted in bytes, so centring is exact for ASCII text.
      const double x = mark.centred
                           ? (page.width - character_width * static_cast<double>(text.size())) / 2
                           : 108;
      const double y =
          mark.edge == PageMark::Edge::Head ? page.height - mark.from_edge : mark.from_edge;
      page.texts.push_back({x, y, std::move(text)});
    }
  }
}

// Throughout, `y` is the baseline of the last printed line, and a value above `top` means that the
// page is still empty. On paper 792 points high the lines run from 720 down to 72, which makes 55.
std::vector<PdfPage> typeset(const Script& script, Paper paper, const PrintStyle& style) {
  const double top = paper.height - body_margin;
  constexpr double bottom = body_margin;
  constexpr double line = 12;
  const auto column = [](BlockKind kind) {
    switch (kind) {
      case BlockKind::Character:
        return 252.0;
      case BlockKind::Dialogue:
        return 180.0;
      case BlockKind::Parenthetical:
        return 216.0;
      case BlockKind::Transition:
        return 432.0;
      default:
        return 108.0;
    }
  };
  std::vector<PdfPage> pages{blank_page(paper)};
  double y = top + line;  // the line above the first
  const auto new_page = [&] {
    add_page(pages, paper);
    y = top + line;
  };
  // A line that would fall below the bottom margin goes to the top of a new page, and the blank
  // line that was asked for before it is dropped.
  const auto next_line = [&](double step) {
    y -= step;
    if (y >= bottom) return;
    new_page();
    y = top;
  };
  for (const ScriptScene& scene : script.scenes) {
    for (const ScriptBlock& block : scene.blocks) {
      // Turns the page only when it already holds a line, so a page start on the first block
      // leaves no blank page in front.
      if (block.page_start && y <= top) new_page();
      const bool spaced =
          block.kind != BlockKind::Dialogue && block.kind != BlockKind::Parenthetical;
      const bool right_to_left =
          style.direction_from_text && text::starts_right_to_left(block.text);
      const bool centred = block.kind == BlockKind::Action &&
                           std::ranges::find(style.centred, block.text) != style.centred.end();
      bool first = true;
      std::string_view text = block.text;
      // Prints the block line by line at its own line feeds, without wrapping. An empty text still
      // prints one empty line.
      while (true) {
        const std::size_t end = text.find('\n');
        const bool at_top = y > top;
        next_line(first && spaced && !at_top ? 2 * line : line);
        // Fetched after `next_line`, which may add a page and so move the pages in memory.
        std::vector<PdfText>& texts = pages.back().texts;
        const std::string_view printed = text.substr(0, end);
        const double width = character_width * static_cast<double>(text::character_count(printed));
        texts.push_back({.x = centred ? (paper.width - width) / 2 : column(block.kind),
                         .y = y,
                         .text = std::string(printed),
                         .right_to_left = right_to_left});
        // The number stands in both margins beside the first line of the heading, not beside the
        // lines after it.
        if (first && block.kind == BlockKind::Heading && scene.number) {
          texts.push_back({54, y, *scene.number});
          texts.push_back({paper.width - right_number_right, y, *scene.number});
        }
        first = false;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
      }
    }
  }
  // The marks come last because "{pages}" needs the final count.
  add_marks(pages, style.marks);
  return pages;
}

namespace shooting {

constexpr double bottom = body_margin;
constexpr double line = 12;
constexpr double margin = 108;

// One piece of a printed line. The pieces of a line share a baseline and carry their own x, which
// is how scene numbers and two columns of speech sit side by side.
struct Placed {
  double x;
  std::string text;
};
using PrintedLine = std::vector<Placed>;

// Words of `text` in lines of at most `width` characters; its own line
// ends are kept.
std::vector<std::string> wrap(std::string_view text, std::size_t width) {
  // Fills each line with as many words as fit: at width 7, "one two three" becomes "one two" and
  // "three". A word longer than the width is not broken and gets a line of its own. Empty text
  // gives one empty line, so the result always has a first line, as `shooting_script` needs for
  // its headings.
  std::vector<std::string> out;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string current;
    std::string_view paragraph = text.substr(0, end);
    while (!paragraph.empty()) {
      const std::size_t space = paragraph.find(' ');
      const std::string_view word = paragraph.substr(0, space);
      if (!current.empty() && current.size() + 1 + word.size() > width) {
        out.push_back(std::move(current));
        current.clear();
      }
      if (!current.empty()) current += ' ';
      current += word;
      paragraph = space == std::string_view::npos ? "" : paragraph.substr(space + 1);
    }
    out.push_back(std::move(current));
    if (end == std::string_view::npos) return out;
    text.remove_prefix(end + 1);
  }
}

// The first three are x positions in points, the widths are in characters.
struct Column {
  double cue;
  double dialogue;
  double parenthetical;
  std::size_t width;
  std::size_t parenthetical_width;
};

constexpr Column single{252, 180, 216, 35, 25};
// 24 characters from 144 end at 144 + 24 * 7.2 = 316.8, short of the right-hand dialogue at 338.4.
// Wider columns would run into each other.
constexpr Column dual_left{190.8, 144, 158.4, 24, 20};
constexpr Column dual_right{403.2, 338.4, 352.8, 24, 20};

// A cue and the speech under it; a wrapped parenthetical hangs one
// character in under its words.
std::vector<PrintedLine> speech(std::span<const ScriptBlock> blocks, const Column& column) {
  std::vector<PrintedLine> out{{{column.cue, blocks[0].text}}};
  for (const ScriptBlock& block : blocks.subspan(1)) {
    if (block.kind != BlockKind::Parenthetical) {
      for (std::string& text : wrap(block.text, column.width))
        out.push_back({{column.dialogue, std::move(text)}});
      continue;
    }
    double x = column.parenthetical;
    for (std::string& text : wrap(block.text, column.parenthetical_width)) {
      out.push_back({{x, std::move(text)}});
      x = column.parenthetical + character_width;
    }
  }
  return out;
}

// The first `rows` lines of a column, and "(MORE)" when it goes on.
std::vector<PrintedLine> column_head(const std::vector<PrintedLine>& column, std::size_t rows) {
  std::vector<PrintedLine> out(
      column.begin(), column.begin() + static_cast<std::ptrdiff_t>(std::min(rows, column.size())));
  // Comes on top of the `rows` lines, so a column that is cut takes `rows` + 1 lines in all.
  if (column.size() > rows) out.push_back({{column[0][0].x, "(MORE)"}});
  return out;
}

// The lines of a column from `rows` on under its cue again; none when it
// ended before.
std::vector<PrintedLine> column_rest(const std::vector<PrintedLine>& column, std::size_t rows) {
  // `rows` must be the number given to `column_head`, or lines would be lost or printed twice.
  if (column.size() <= rows) return {};
  const Placed& cue = column[0][0];
  std::vector<PrintedLine> out{{{cue.x, cue.text + " (CONT'D)"}}};
  out.insert(out.end(), column.begin() + static_cast<std::ptrdiff_t>(rows), column.end());
  return out;
}

std::vector<PrintedLine> side_by_side(std::vector<PrintedLine> left,
                                      const std::vector<PrintedLine>& right) {
  // The shorter column is filled up with empty lines, so that the longer one goes on alone at its
  // own x.
  left.resize(std::max(left.size(), right.size()));
  for (std::size_t i = 0; i < right.size(); ++i)
    left[i].insert(left[i].end(), right[i].begin(), right[i].end());
  return left;
}

// Fills pages from top to bottom. `y_` is the baseline of the last line, and `placed_` tells
// whether the page holds any script line yet; the page number does not count. Blocks go in through
// `place` and `place_pair`, which turn the page when needed, and `pages` hands over the result at
// the end.
class Pager {
 public:
  explicit Pager(Paper paper) : paper_(paper), y_(paper.height - body_margin + line) {}

  // Places `lines` after a blank line unless at the top of a page, on a new
  // page when they do not fit; `continued` is the scene number of a scene
  // that runs on, empty at a heading.
  void place(const std::vector<PrintedLine>& lines, bool blank_before,
             const std::optional<std::string>& continued) {
    // The lines move to the next page together and are not split here, so a block should be no
    // longer than a page. After a turn with a "CONTINUED:" line the page is no longer empty, so
    // the blank line before the block is kept; after a turn at a heading it is dropped.
    if (placed_ && room(blank_before) < lines.size()) turn_page(continued);
    bool first = true;
    for (const PrintedLine& printed : lines) {
      put(printed, first && blank_before && placed_ ? 2 * line : line);
      first = false;
    }
  }

  // Places a dual dialogue after a blank line; one that does not fit goes
  // on over the page when its cues and a line of speech fit above a
  // "(MORE)", under its cues again.
  void place_pair(const std::vector<PrintedLine>& left, const std::vector<PrintedLine>& right,
                  const std::string& continued) {
    const std::size_t rows = std::max(left.size(), right.size());
    const std::size_t fit = placed_ ? room(true) : rows;
    // Three lines are the least worth splitting for: the cue, one line of speech and "(MORE)".
    // With 10 rows and room for 6, five lines and "(MORE)" stay, and the other five follow under
    // the repeated cue. An empty page counts as having room for all rows, so nothing is split
    // there.
    if (fit >= rows || fit < 3) {
      place(side_by_side(left, right), true, continued);
      return;
    }
    place(side_by_side(column_head(left, fit - 1), column_head(right, fit - 1)), true, continued);
    turn_page(continued);
    place(side_by_side(column_rest(left, fit - 1), column_rest(right, fit - 1)), true, continued);
  }

  // Moves the pages out, so it can be called only on a pager that is given up.
  std::vector<PdfPage> pages() && { return std::move(pages_); }

 private:
  void put(const PrintedLine& printed, double step) {
    y_ -= step;
    for (const Placed& piece : printed) pages_.back().texts.push_back({piece.x, y_, piece.text});
    placed_ = true;
  }

  // The lines that fit on the page, after a blank line when asked, with
  // room below them for a blank line and "(CONTINUED)" on the body's last.
  std::size_t room(bool blank_before) const {
    // With `y_` at 720 and the bottom at 72 there are 54 lines below; two are kept for the closing
    // "(CONTINUED)" and one for the blank line, which leaves 51. A count below zero becomes 0
    // before the conversion to an unsigned type.
    const double lines = std::floor((y_ - bottom) / line) - 2 - (blank_before ? 1 : 0);
    return lines > 0 ? static_cast<std::size_t>(lines) : 0;
  }

  // A scene that runs on closes the page with "(CONTINUED)" and goes on
  // under "n CONTINUED: n".
  void turn_page(const std::optional<std::string>& continued) {
    // Uses the two lines that `room` kept free, so it is put without a check of its own.
    if (continued) put({{432, "(CONTINUED)"}}, 2 * line);
    new_page();
    if (continued) {
      put({{72, *continued},
           {margin, "CONTINUED:"},
           {paper_.width - right_number_right, *continued}},
          line);
    }
  }

  void new_page() {
    add_page(pages_, paper_);
    y_ = paper_.height - body_margin + line;
    placed_ = false;
  }

  Paper paper_;
  // Initialised from `paper_`, which must therefore stay declared before it.
  std::vector<PdfPage> pages_ = {blank_page(paper_)};
  double y_;
  bool placed_ = false;
};

bool in_speech(BlockKind kind) {
  return kind == BlockKind::Dialogue || kind == BlockKind::Parenthetical;
}

}  // namespace shooting

// Each scene needs at least one block, and its first is printed as the heading whatever its kind.
// `dual_cues` holds the texts of the right-hand cues: one that directly follows another speech is
// printed beside it.
std::vector<PdfPage> shooting_script(const Script& script,
                                     const std::vector<std::string>& dual_cues, Paper paper) {
  using namespace shooting;
  const auto is_dual = [&](const ScriptBlock& block) {
    return block.kind == BlockKind::Character &&
           std::find(dual_cues.begin(), dual_cues.end(), block.text) != dual_cues.end();
  };
  const auto x_of = [](BlockKind kind) { return kind == BlockKind::Transition ? 432.0 : margin; };
  Pager pager(paper);
  for (const ScriptScene& scene : script.scenes) {
    const std::string number = scene.number.value_or("");
    const std::span<const ScriptBlock> blocks = scene.blocks;
    std::vector<PrintedLine> heading;
    // At 52 characters a heading ends by 108 + 52 * 7.2 = 482.4, clear of the right-hand scene
    // number, which is at 540 on paper 612 points wide.
    for (std::string& text : wrap(blocks[0].text, 52))
      heading.push_back({{margin, std::move(text)}});
    heading[0].insert(heading[0].begin(), {72, number});
    heading[0].push_back({paper.width - right_number_right, number});
    // No number is passed, so a page that turns here shows no "(CONTINUED)": the scene before has
    // ended.
    pager.place(heading, true, std::nullopt);
    // The loop has no step of its own; each branch moves `i` past the blocks it has printed.
    for (std::size_t i = 1; i < blocks.size();) {
      if (blocks[i].kind != BlockKind::Character) {
        std::vector<PrintedLine> lines;
        for (std::string& text : wrap(blocks[i].text, 60))
          lines.push_back({{x_of(blocks[i].kind), std::move(text)}});
        pager.place(lines, true, number);
        ++i;
        continue;
      }
      // The index after the last dialogue or parenthetical under a cue. A cue without speech gives
      // the next index, so the loop always moves on.
      const auto speech_end = [&](std::size_t cue) {
        std::size_t end = cue + 1;
        while (end < blocks.size() && in_speech(blocks[end].kind)) ++end;
        return end;
      };
      const std::size_t end = speech_end(i);
      if (end < blocks.size() && is_dual(blocks[end])) {
        const std::size_t right_end = speech_end(end);
        pager.place_pair(speech(blocks.subspan(i, end - i), dual_left),
                         speech(blocks.subspan(end, right_end - end), dual_right), number);
        // Both speeches are used up, so a third dual cue right after them starts afresh instead of
        // joining this pair.
        i = right_end;
        continue;
      }
      pager.place(speech(blocks.subspan(i, end - i), single), true, number);
      i = end;
    }
  }
  return std::move(pager).pages();
}

// Scenes are separated by " / " and blocks by " | ", so two scenes of two blocks read "first |
// second / third | fourth".
std::string outline(const Script& script) {
  std::string out;
  for (const ScriptScene& scene : script.scenes) {
    if (!out.empty()) out += " / ";
    for (std::size_t i = 0; i < scene.blocks.size(); ++i) {
      if (i > 0) out += " | ";
      out += block_outline(scene.blocks[i], scene, i == 0);
    }
  }
  return out;
}

}  // namespace kelvo::parsers::testing
