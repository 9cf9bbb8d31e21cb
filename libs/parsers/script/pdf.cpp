/*
 * Rebuilds a screenplay from text items placed on PDF pages. parse extracts the items and refuses
 * input without usable text, layout sorts them into lines of segments, and a Reader walks those
 * lines from top to bottom. With no markup to go by, the Reader judges a line by its wording, its
 * indent from the last scene heading and its distance from the line above. It holds one open block
 * and a running line count, and both must reach the builder before the next heading opens a new
 * scene.
 */
#include "parsers/script/pdf.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/letters.hpp"
#include "parsers/script/scene.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>

namespace kelvo::parsers::pdf {
namespace {

// Points; chosen for 12-point Courier screenplays on letter or A4 pages.
constexpr float line_tolerance = 2.5F;  // same line, same print position, a gap calling for a space
// The widest gap at which an item still joins the piece on its left; anything wider starts a new
// segment.
constexpr float join_gap = 18;
constexpr float margin_asterisk_column = 480;
// Distances outside 8 to 16 points say nothing about the line height and are left out of its
// measurement.
constexpr float shortest_line_gap = 8;
constexpr float longest_line_gap = 16;
constexpr float default_line_height = 12;
constexpr float paragraph_factor = 1.6F;
// Limits the first heading only, as there is no earlier heading column to compare with.
constexpr float first_heading_column = 175;
constexpr float heading_column_tolerance = 24;
constexpr float right_scene_number = 200;
constexpr float page_number_column = 440;
constexpr float page_number_top = 730;
constexpr float page_number_bottom = 55;
constexpr float transition_indent = 205;
constexpr float character_indent = 120;
constexpr float dialogue_indent = 48;
constexpr float most_rotation = 3;
constexpr float least_rotation = 357;
constexpr std::size_t longest_number = 8;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view reduced_number(std::string_view text) {
  text = text::trim_white_space(text);
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

// "12", "12A", "A12." and "103"; not "12-A", "ONE" or "123456789".
std::optional<std::string> number_token(std::string_view text) {
  const std::string_view reduced = reduced_number(text);
  if (reduced.empty() || reduced.size() > longest_number) return std::nullopt;
  if (!std::all_of(reduced.begin(), reduced.end(),
                   [](char c) { return is_ascii_letter(c) || is_ascii_digit(c); })) {
    return std::nullopt;
  }
  if (std::none_of(reduced.begin(), reduced.end(), is_ascii_digit)) return std::nullopt;
  return std::string(reduced);
}

// Angles wrap round, so 358 degrees is a tilt of 2 and still counts as upright.
bool upright(const TextItem& item) {
  return item.rotation <= most_rotation || item.rotation >= least_rotation;
}

// The first page, counted from 1, whose text all stands turned: reading on
// without it would lose the page, or the whole script, without a word.
std::optional<std::uint32_t> turned_page(const std::vector<TextItem>& items) {
  // Items come page by page; a page is settled when the next one begins.
  std::optional<std::uint32_t> page;
  bool any_upright = false;
  for (const TextItem& item : items) {
    // An empty optional differs from any page, so the first item opens the first page.
    if (item.page != page) {
      // Stored pages count from 0, the result from 1.
      if (page && !any_upright) return *page + 1;
      page = item.page;
      any_upright = false;
    }
    any_upright = any_upright || upright(item);
  }
  // No later item settles the last page, so it is checked after the loop.
  if (page && !any_upright) return *page + 1;
  return std::nullopt;
}

bool opens_heading(std::string_view text) {
  return scene::location_prefix(text).has_value() || is_omitted(text);
}

std::string joined(const Line& line) {
  std::string text;
  for (const Segment& segment : line.segments) {
    if (!text.empty()) text += ' ';
    text += segment.text;
  }
  return text;
}

std::uint32_t saturating_add(std::uint32_t a, std::uint64_t b) {
  // The sum is formed in 64 bits so that it can be capped before it would wrap.
  const std::uint64_t sum = std::uint64_t{a} + b;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

// The lines a vertical gap spans, at least one.
std::uint64_t lines_in_gap(float gap, float height) {
  const double lines = std::round(static_cast<double>(gap) / height);
  // Written as a negation so that NaN, for which the comparison is false, also gives 1, as a
  // negative gap does.
  if (!(lines >= 1)) return 1;
  if (lines >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint64_t>(lines);
}

PageLength measured_length(std::uint32_t lines) {
  // 55 lines make 8 eighths, and adding 27, about half of 55, rounds to the nearest: 20 lines give
  // 187 / 55 = 3. One line gives 0, which the next step raises to 1.
  const auto eighths = static_cast<std::uint32_t>((std::uint64_t{lines} * 8 + 27) / 55);
  return {.eighths = std::max<std::uint32_t>(eighths, 1), .manual = false};
}

// Items must come from left to right, because each one is compared with the last segment only.
void add_to_line(std::vector<Segment>& segments, const TextItem& item) {
  const std::string_view trimmed = text::trim_white_space(item.text);
  if (item.x >= margin_asterisk_column &&
      trimmed.find_first_not_of('*') == std::string_view::npos) {
    return;
  }
  const float right = item.x + item.width;
  if (!segments.empty() && item.x - segments.back().right <= join_gap) {
    Segment& last = segments.back();
    // The same text drawn again at almost the same place is skipped, or a word printed twice for
    // weight would be doubled.
    if (trim_end(last.text) == trimmed && std::fabs(item.x - last.x) <= line_tolerance) return;
    const float gap = item.x - last.right;
    const bool last_ends_blank = trim_end(last.text).size() != last.text.size();
    const bool item_starts_blank = trim_start(item.text).size() != item.text.size();
    // A gap of more than 2.5 points stands for a space, unless either side already brings one.
    if (gap > line_tolerance && !last_ends_blank && !item_starts_blank) last.text += ' ';
    // Recorded after the space and before the text is added, so the offset names the first byte of
    // this piece.
    last.joined.push_back({.offset = last.text.size(), .x = item.x});
    last.text += item.text;
    // A piece may end inside the one before it, so the right edge must not move back.
    last.right = std::max(last.right, right);
    return;
  }
  segments.push_back({.text = std::string(trim_start(item.text)), .x = item.x, .right = right});
}

struct Heading {
  std::string text;
  std::optional<std::string> number;
  float x = 0;
};

// A margin number three digits wide ends close enough to the heading to join
// it ("100" at 72, "INT." at 108); the heading still starts where its own
// piece does, or scenes from 100 on would fall off the heading column.
float heading_x(const Segment& segment, const NumberedText& numbered) {
  if (!numbered.number) return segment.x;
  // Valid only while numbered.text is a view into segment.text, which heading_prefix provides. For
  // "100 INT. HOUSE" the difference is 4, the offset of the piece that holds "INT.", so the
  // heading's x is 108 and not 72.
  const auto rest = static_cast<std::size_t>(numbered.text.data() - segment.text.data());
  for (const JoinedPiece& piece : segment.joined) {
    if (piece.offset > rest) break;
    const std::string_view between =
        std::string_view(segment.text).substr(piece.offset, rest - piece.offset);
    if (trim_start(between).empty()) return piece.x;
  }
  return segment.x;
}

std::optional<Heading> scene_heading(const Line& line) {
  const std::vector<Segment>& segments = line.segments;
  std::size_t s = 0;
  NumberedText numbered;
  // Segments ahead of the heading are passed over here and searched for a number afterwards.
  for (; s < segments.size(); ++s) {
    numbered = heading_prefix(segments[s].text);
    if (opens_heading(numbered.text)) break;
  }
  if (s == segments.size()) return std::nullopt;
  const float x = heading_x(segments[s], numbered);
  // A number must stand more than 200 points right of the heading's start; closer in, it is part
  // of the heading's own text.
  const auto right_number = [&](const Segment& segment) -> std::optional<std::string> {
    if (segment.x - x <= right_scene_number) return std::nullopt;
    return number_token(segment.text);
  };
  std::optional<std::string> number = numbered.number;
  // A number within the heading's segment comes first, then the nearest one to the left, and the
  // right margin last.
  for (std::size_t left = s; !number && left > 0; --left)
    number = number_token(segments[left - 1].text);
  for (std::size_t r = s + 1; !number && r < segments.size(); ++r)
    number = right_number(segments[r]);
  Heading heading{.text = std::string(numbered.text), .number = std::move(number), .x = x};
  for (std::size_t r = s + 1; r < segments.size(); ++r) {
    // A number repeated in the right margin is left out even when the left one was used, so it
    // does not end up in the heading text.
    if (right_number(segments[r])) continue;
    heading.text += ' ';
    heading.text += segments[r].text;
  }
  // The bare word may be ordinary text, so it needs a number to count as a scene.
  if (is_omitted(heading.text) && !heading.number) return std::nullopt;
  return heading;
}

struct Handled {
  std::uint32_t page = 0;
  float y = 0;
};

class Reader {
 public:
  // Members are initialised in the order of their declaration, so lines_ is filled before its
  // height is measured. The parameter has been moved from by then and must not be read.
  explicit Reader(std::vector<Line> lines)
      : lines_(std::move(lines)),
        line_height_(line_height(lines_)),
        paragraph_gap_(paragraph_factor * line_height_) {}

  Script read() && {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (const std::optional<Heading> heading = scene_heading(lines_[i]);
          heading && placed(*heading)) {
        open_scene(*heading, lines_[i]);
      } else {
        ordinary(i);
      }
    }
    end_block();
    // The last scene has no following heading to close its count.
    if (margin_) builder_.set_length(measured_length(line_count_));
    return std::move(builder_).finish();
  }

 private:
  bool placed(const Heading& heading) const {
    if (!margin_) return heading.x <= first_heading_column;
    // The column follows the last accepted heading: after one at 108, a heading may start anywhere
    // from 84 to 132.
    return std::fabs(heading.x - *margin_) <= heading_column_tolerance;
  }

  void open_scene(const Heading& heading, const Line& line) {
    end_block();
    // The length belongs to the scene still open, so it is set before the builder gets the new
    // heading.
    if (margin_) builder_.set_length(measured_length(line_count_));
    if (previous_ && previous_->page != line.page)
      builder_.pending_page_start = page_start::Break{};
    builder_.heading({.kind = BlockKind::Heading, .text = heading.text}, heading.number,
                     std::nullopt, std::nullopt);
    // The heading itself is the scene's first printed line.
    line_count_ = 1;
    in_dialogue_ = false;
    margin_ = heading.x;
    previous_ = Handled{line.page, line.y};
  }

  void ordinary(std::size_t index) {
    // Lines before the first heading, such as a title page, are dropped. Past this point previous_
    // has a value too, because open_scene sets it together with margin_.
    if (!margin_) return;
    const Line& line = lines_[index];
    std::string text = joined(line);
    // layout keeps no line without segments, so front() is valid.
    const float first_x = line.segments.front().x;
    // y grows upwards, so the two tests cover the top and bottom edges of the page.
    const bool in_number_band = line.y >= page_number_top || line.y <= page_number_bottom;
    // Skipped lines leave previous_ and the count alone, so the next gap is measured from the last
    // line that counted.
    if (first_x >= page_number_column && in_number_band && number_token(text)) return;
    if (text == "(MORE)" || text == "CONTINUED:" || text == "(CONTINUED)") return;

    const float gap = previous_->y - line.y;
    if (line.page != previous_->page) {
      // The gap means nothing across pages. Ending the block here also keeps the join test below
      // from using it.
      end_block();
      builder_.pending_page_start = page_start::Break{};
      line_count_ = saturating_add(line_count_, 1);
    } else {
      line_count_ = saturating_add(line_count_, lines_in_gap(gap, line_height_));
      // A gap wider than a paragraph ends the speech, so an indented line after it is not taken
      // for dialogue.
      if (gap > paragraph_gap_) in_dialogue_ = false;
    }
    // Has to run after the gap has been judged, as it reads in_dialogue_ and then sets it for the
    // next line.
    const BlockKind kind = classify(text, first_x - *margin_, index);
    const bool joins = kind == BlockKind::Action || kind == BlockKind::Dialogue;
    if (block_ && block_->kind == kind && joins && gap <= paragraph_gap_) {
      block_->text += '\n';
      block_->text += text;
    } else {
      end_block();
      block_ = ScriptBlock{.kind = kind, .text = std::move(text)};
    }
    previous_ = Handled{line.page, line.y};
  }

  BlockKind classify(std::string_view text, float indent, std::size_t index) {
    if (text == "FADE IN:" || text == "FADE OUT." || text == "FADE OUT:" ||
        text == "FADE TO BLACK.") {
      return set_dialogue(BlockKind::Transition, false);
    }
    if (indent >= transition_indent && uppercase(text) && text.ends_with(':')) {
      return set_dialogue(BlockKind::Transition, false);
    }
    const std::string_view name = trim_end(text.substr(0, text.find('(')));
    // An indented upper-case line is a cue only if speech follows close below, further left than
    // the name but at least 48 points in. A name at 145 over a line at 72 qualifies; over a line
    // at 0 it does not.
    if (indent >= character_indent && uppercase(name) && index + 1 < lines_.size()) {
      const Line& line = lines_[index];
      const Line& next = lines_[index + 1];
      const float next_indent = next.segments.front().x - *margin_;
      const bool close = next.page == line.page && line.y - next.y <= paragraph_gap_;
      if (close && next_indent >= dialogue_indent && next_indent < indent) {
        return set_dialogue(BlockKind::Character, true);
      }
    }
    if (indent >= dialogue_indent && in_dialogue_) {
      return set_dialogue(text.starts_with('(') ? BlockKind::Parenthetical : BlockKind::Dialogue,
                          true);
    }
    return set_dialogue(BlockKind::Action, false);
  }

  // Ties the dialogue flag to each choice of kind, so that no return from classify can leave it
  // stale.
  BlockKind set_dialogue(BlockKind kind, bool on) {
    in_dialogue_ = on;
    return kind;
  }

  void end_block() {
    if (block_) builder_.block(std::move(*block_), std::nullopt);
    // A moved-from optional still holds a value, so it is emptied by hand.
    block_.reset();
  }

  std::vector<Line> lines_;
  float line_height_;
  float paragraph_gap_;
  scene::ScriptBuilder builder_;
  std::optional<float> margin_;       // x of the last accepted heading; none before the first
  std::optional<Handled> previous_;   // the last line that counted
  std::optional<ScriptBlock> block_;  // being collected
  std::uint32_t line_count_ = 0;      // printed lines of the open scene, saturating
  bool in_dialogue_ = false;
};

}  // namespace

// Splits "12 INT. HOUSE" into the number 12 and the heading. The first word counts as a number
// only if a heading follows it; otherwise the whole text is returned unchanged.
NumberedText heading_prefix(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const text::Decoded d = text::decode_at(text, at);
    if (text::is_white_space(d.character)) break;
    at += d.length;
  }
  if (at < text.size()) {
    std::optional<std::string> number = number_token(text.substr(0, at));
    const std::string_view rest = trim_start(text.substr(at));
    if (number && opens_heading(rest)) return {rest, std::move(number)};
  }
  return {text, std::nullopt};
}

// Compares just the span from the first to the last ASCII letter, so "(OMITTED) 12." matches.
// "OMITTED 12A" does not, because its last letter is the A.
bool is_omitted(std::string_view text) {
  const auto first = std::find_if(text.begin(), text.end(), is_ascii_letter);
  if (first == text.end()) return false;
  const auto last = std::find_if(text.rbegin(), text.rend(), is_ascii_letter);
  const auto start = static_cast<std::size_t>(first - text.begin());
  const auto end = static_cast<std::size_t>(text.rend() - last);
  return text::equals_ignoring_ascii_case(text.substr(start, end - start), "omitted");
}

// Needs one upper-case letter and no lower-case one, so "123" fails, while caseless letters may
// stand beside capitals.
bool uppercase(std::string_view text) {
  bool upper = false;
  const bool no_lower = text::each_character(text, [&](char32_t c) {
    upper = upper || is_upper_letter(c);
    return !is_lower_letter(c);
  });
  return upper && no_lower;
}

float line_height(std::span<const Line> lines) {
  std::vector<float> distances;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].page != lines[i - 1].page) continue;
    const float distance = lines[i - 1].y - lines[i].y;
    if (distance >= shortest_line_gap && distance <= longest_line_gap)
      distances.push_back(distance);
  }
  if (distances.empty()) return default_line_height;
  std::sort(distances.begin(), distances.end());
  // The median holds against a few odd distances: of 12, 12, 24 and 12 the 24 is already left out,
  // and the result is 12.
  return distances[distances.size() / 2];
}

std::vector<Line> layout(std::vector<TextItem> items) {
  // Infinite or NaN positions would break the tolerance test that the search for a line's end
  // relies on.
  std::erase_if(items, [](const TextItem& item) {
    return !upright(item) || !std::isfinite(item.x) || !std::isfinite(item.line_y);
  });
  std::stable_sort(items.begin(), items.end(), [](const TextItem& a, const TextItem& b) {
    if (a.page != b.page) return a.page < b.page;
    // The operands are swapped to put the highest line first. strong_order is a total order for
    // floats, as a sort needs.
    if (const auto y = std::strong_order(b.line_y, a.line_y); y != 0) return y < 0;
    return std::strong_order(a.x, b.x) < 0;
  });
  std::vector<Line> lines;
  for (auto first = items.begin(); first != items.end();) {
    const std::uint32_t page = first->page;
    // Measured from the line's first item, not from its neighbour, so the tolerance cannot creep
    // down the page: a line that opens at 700 reaches down to 697.5.
    const float lowest = first->line_y - line_tolerance;
    // Sorted by page, then y downward: the line ends at the first item that
    // lies on a later page or more than the tolerance below its first item.
    const auto end = std::partition_point(first, items.end(), [&](const TextItem& item) {
      return item.page == page && item.line_y >= lowest;
    });
    std::vector<TextItem*> members;
    for (auto it = first; it != end; ++it) members.push_back(&*it);
    // Items of one line can differ slightly in y, and the first sort then put them in that order
    // rather than by x.
    std::stable_sort(members.begin(), members.end(), [](const TextItem* a, const TextItem* b) {
      return std::strong_order(a->x, b->x) < 0;
    });
    Line line{.page = page, .y = first->line_y};
    for (const TextItem* item : members) add_to_line(line.segments, *item);
    // Trailing blanks are cut only once the line is complete, because add_to_line uses them to
    // decide on a space.
    for (Segment& segment : line.segments) segment.text.resize(trim_end(segment.text).size());
    // A line of nothing but margin asterisks has no segments left and is dropped.
    if (!line.segments.empty()) lines.push_back(std::move(line));
    first = end;
  }
  return lines;
}

std::expected<Script, ScriptError> parse(std::string_view bytes) {
  std::expected<std::vector<TextItem>, std::string> items = extract_text_items(bytes);
  if (!items) return std::unexpected(ScriptError{ScriptErrorKind::Pdf, std::move(items.error())});
  std::erase_if(*items, [](const TextItem& item) { return text::is_blank(item.text); });
  if (items->empty()) return std::unexpected(ScriptError{ScriptErrorKind::NoText});
  // Must come before layout, which removes turned items and would leave no trace of such a page.
  if (const std::optional<std::uint32_t> page = turned_page(*items)) {
    return std::unexpected(ScriptError{ScriptErrorKind::TurnedText, std::to_string(*page)});
  }
  return Reader(layout(std::move(*items))).read();
}

}  // namespace kelvo::parsers::pdf
