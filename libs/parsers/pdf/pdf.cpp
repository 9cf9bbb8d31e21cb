#include "parsers/pdf/pdf.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "parsers/pdf/pdf_bidi.hpp"
#include "parsers/pdf/pdf_marks.hpp"
#include "parsers/script/letters.hpp"
#include "parsers/script/scene.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <utility>

namespace kelvo::parsers::pdf {
namespace {

// Points; chosen for 12-point Courier screenplays on letter or A4 pages.
constexpr float join_gap = 18;
constexpr float margin_asterisk_column = 480;
constexpr float shortest_line_gap = 8;
constexpr float longest_line_gap = 16;
constexpr float default_line_height = 12;
constexpr float paragraph_factor = 1.6F;
constexpr float first_heading_column = 175;
constexpr float heading_column_tolerance = 24;
constexpr float right_scene_number = 200;
// Wider than one Courier space: what parts a scene number or a dialogue
// column from the words before it.
constexpr float wide_gap = 10.8F;
// One Courier character: how far a wrapped parenthetical may hang in.
constexpr float courier_advance = 7.2F;
// Points from the heading margin: the least indent of dialogue, of a cue
// and of a transition; parentheticals stand between dialogue and cues.
constexpr float dialogue_indent = 48;
constexpr float character_indent = 120;
constexpr float transition_indent = 205;
constexpr float most_rotation = 3;
constexpr float least_rotation = 357;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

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
    if (item.page != page) {
      if (page && !any_upright) return *page + 1;
      page = item.page;
      any_upright = false;
    }
    any_upright = any_upright || upright(item);
  }
  if (page && !any_upright) return *page + 1;
  return std::nullopt;
}

bool opens_heading(std::string_view text) {
  return scene::location_prefix(text).has_value() || is_omitted(text);
}

std::uint32_t saturating_add(std::uint32_t a, std::uint64_t b) {
  const std::uint64_t sum = std::uint64_t{a} + b;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

// The lines a vertical gap spans, at least one.
std::uint64_t lines_in_gap(float gap, float height) {
  const double lines = std::round(static_cast<double>(gap) / height);
  if (!(lines >= 1)) return 1;
  if (lines >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint64_t>(lines);
}

PageLength measured_length(std::uint32_t lines) {
  const auto eighths = static_cast<std::uint32_t>((std::uint64_t{lines} * 8 + 27) / 55);
  return {.eighths = std::max<std::uint32_t>(eighths, 1), .manual = false};
}

void add_to_line(std::vector<Segment>& segments, const TextItem& item) {
  const std::string_view trimmed = text::trim_white_space(item.text);
  if (item.x >= margin_asterisk_column &&
      trimmed.find_first_not_of('*') == std::string_view::npos) {
    return;
  }
  const float right = item.x + item.width;
  if (!segments.empty() && item.x - segments.back().right <= join_gap) {
    Segment& last = segments.back();
    if (trim_end(last.text) == trimmed && std::fabs(item.x - last.x) <= line_tolerance) return;
    const float gap = item.x - last.right;
    const bool last_ends_blank = trim_end(last.text).size() != last.text.size();
    const bool item_starts_blank = trim_start(item.text).size() != item.text.size();
    if (gap > line_tolerance && !last_ends_blank && !item_starts_blank) last.text += ' ';
    last.joined.push_back({.offset = last.text.size(), .x = item.x, .gap = gap});
    last.text += item.text;
    last.right = std::max(last.right, right);
    return;
  }
  segments.push_back({.text = std::string(trim_start(item.text)), .x = item.x, .right = right});
}

// A scene number as long as "I-1-A" printed in the left margin ends where
// the heading begins, and the extractor takes both for one word
// ("I-1-AINT."). They are parted again where the number ends, when what
// follows opens a heading, is a CONTINUED mark or, upper case, ends on the
// same number; the
// heading's piece starts at the number's share of the word's width, as
// Courier gives every character the same.
void part_glued_number(Line& line) {
  Segment& first = line.segments.front();
  const std::size_t word_end =
      first.joined.empty() ? first.text.size() : first.joined.front().offset;
  const std::string_view word = trim_end(std::string_view(first.text).substr(0, word_end));
  const bool closes = line.segments.size() > 1 || !first.joined.empty();
  const std::optional<TrailingNumber> closing =
      closes ? trailing_number(line.segments.back()) : std::nullopt;
  const auto in_number = [](char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  };
  for (std::size_t n = 1; n < word.size() && in_number(word[n - 1]); ++n) {
    const std::optional<std::string> number = number_token(word.substr(0, n));
    if (!number) continue;
    // A heading's first word begins with a letter, the number's last one
    // did not end a moment earlier: "14" is not "1" and "4 OMITTED".
    const std::string_view rest = std::string_view(first.text).substr(n);
    if (!is_ascii_letter(rest.front())) continue;
    const bool framed = closing && closing->token == *number && is_upper_letter(rest.front());
    if (!opens_heading(rest) && !framed && !is_continuation_mark(rest)) continue;
    const float word_right =
        first.joined.empty() ? first.right : first.joined.front().x - first.joined.front().gap;
    const float share = (word_right - first.x) *
                        static_cast<float>(text::character_count(word.substr(0, n))) /
                        static_cast<float>(text::character_count(word));
    first.text.insert(first.text.begin() + static_cast<std::ptrdiff_t>(n), ' ');
    for (JoinedPiece& piece : first.joined) ++piece.offset;
    first.joined.insert(first.joined.begin(),
                        {.offset = n + 1, .x = first.x + share, .gap = 0, .parted = true});
    return;
  }
}

struct Heading {
  std::string text;
  std::optional<std::string> number;
  float x = 0;
};

// A number token before the first white space, and the text after it; or
// the whole text and none.
NumberedText leading_number(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const text::Decoded d = text::decode_at(text, at);
    if (text::is_white_space(d.character)) break;
    at += d.length;
  }
  if (at < text.size()) {
    if (std::optional<std::string> number = number_token(text.substr(0, at)))
      return {trim_start(text.substr(at)), std::move(number)};
  }
  return {text, std::nullopt};
}

// The joined piece where the text after a leading number begins, if the
// number and that text are separate pieces.
const JoinedPiece* piece_after_number(const Segment& segment, const NumberedText& numbered) {
  if (!numbered.number) return nullptr;
  const auto rest = static_cast<std::size_t>(numbered.text.data() - segment.text.data());
  for (const JoinedPiece& piece : segment.joined) {
    if (piece.offset > rest) break;
    const std::string_view between =
        std::string_view(segment.text).substr(piece.offset, rest - piece.offset);
    if (trim_start(between).empty()) return &piece;
  }
  return nullptr;
}

// A margin number three digits wide ends close enough to the heading to join
// it ("100" at 72, "INT." at 108); the heading still starts where its own
// piece does, or scenes from 100 on would fall off the heading column.
float heading_x(const Segment& segment, const NumberedText& numbered) {
  const JoinedPiece* piece = piece_after_number(segment, numbered);
  return piece ? piece->x : segment.x;
}

// The heading text from `segments[0]` (its text from `from` on) and the
// segments after it, without the right-hand scene number: number tokens
// starting more than `right_scene_number` right of `x`, whether printed
// apart or joined to the end of the heading, where a joined one must be the
// scene number already known or, with none known, stand apart by a wide
// gap. `number` takes the first right-hand number when it has none.
std::string heading_text(std::span<const Segment> segments, std::size_t from, float x,
                         std::optional<std::string>& number) {
  std::vector<std::string_view> parts{std::string_view(segments[0].text).substr(from)};
  const Segment* tail = &segments[0];
  for (const Segment& segment : segments.subspan(1)) {
    if (segment.x - x > right_scene_number) {
      if (std::optional<std::string> token = number_token(segment.text)) {
        if (!number) number = std::move(token);
        continue;
      }
    }
    parts.push_back(segment.text);
    tail = &segment;
  }
  const auto start = static_cast<std::size_t>(parts.back().data() - tail->text.data());
  if (std::optional<TrailingNumber> trailing = trailing_number(*tail);
      trailing && trailing->offset > start && trailing->x - x > right_scene_number &&
      (number ? *number == trailing->token : trailing->gap > wide_gap)) {
    parts.back() = trim_end(parts.back().substr(0, trailing->offset - start));
    if (!number) number = std::move(trailing->token);
  }
  std::string text;
  for (const std::string_view part : parts) {
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// "15  FLASHBACK - THE STORM  15": the same scene number at both ends of a
// line, each printed apart from the text, frames a heading that has no INT
// or EXT. A sentence such as "1984 was the year of 1984" is not one.
std::optional<Heading> framed_heading(const Line& line) {
  const std::vector<Segment>& segments = line.segments;
  const NumberedText lead = leading_number(segments.front().text);
  std::size_t first = 0;
  std::optional<std::string> number = lead.number;
  const JoinedPiece* after_number = piece_after_number(segments.front(), lead);
  if (number && (!after_number || (!after_number->parted && after_number->gap <= wide_gap)))
    return std::nullopt;
  float x = heading_x(segments.front(), lead);
  std::size_t from = static_cast<std::size_t>(lead.text.data() - segments.front().text.data());
  if (!number) {
    // The number printed apart, in the left margin.
    if (segments.size() < 2) return std::nullopt;
    number = number_token(segments.front().text);
    first = 1;
    x = segments[1].x;
    from = 0;
  }
  const std::optional<TrailingNumber> closing = trailing_number(segments.back());
  if (!number || !closing || closing->token != *number || closing->x - x <= right_scene_number ||
      closing->gap <= wide_gap) {
    return std::nullopt;
  }
  if (first == segments.size() - 1 && closing->offset == 0) return std::nullopt;
  std::string text = heading_text(std::span(segments).subspan(first), from, x, number);
  if (text.empty() || is_continuation_mark(text)) return std::nullopt;
  return Heading{.text = std::move(text), .number = std::move(number), .x = x};
}

std::optional<Heading> scene_heading(const Line& line) {
  const std::vector<Segment>& segments = line.segments;
  std::size_t s = 0;
  NumberedText numbered;
  for (; s < segments.size(); ++s) {
    numbered = heading_prefix(segments[s].text);
    if (opens_heading(numbered.text)) break;
  }
  if (s == segments.size()) return framed_heading(line);
  const float x = heading_x(segments[s], numbered);
  std::optional<std::string> number = numbered.number;
  for (std::size_t left = s; !number && left > 0; --left)
    number = number_token(segments[left - 1].text);
  const auto from = static_cast<std::size_t>(numbered.text.data() - segments[s].text.data());
  std::string text = heading_text(std::span(segments).subspan(s), from, x, number);
  if (is_omitted(text) && !number) return std::nullopt;
  return Heading{.text = std::move(text), .number = std::move(number), .x = x};
}

// A cue's name: in capitals, or mostly so ("McCLANE", "MacGREGOR"), letters
// of a script without case ("محمد", "山田") counting as capitals.
bool cue_name(std::string_view name) {
  if (uppercase(name)) return true;
  std::size_t upper = 0;
  std::size_t lower = 0;
  text::each_character(name, [&](char32_t c) {
    upper += is_upper_letter(c) || is_caseless_letter(c) ? 1 : 0;
    lower += is_lower_letter(c) ? 1 : 0;
    return true;
  });
  return upper > 2 * lower;
}

std::string_view name_of(std::string_view cue) { return trim_end(cue.substr(0, cue.find('('))); }

// True while a "(" of `text` is open: no ")" after it closes it.
bool unclosed(std::string_view text) {
  std::size_t depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
  }
  return depth > 0;
}

// The same speakers over the columns of a dual dialogue again, as a page
// turned in the middle of it repeats them ("ASA (CONT'D)"): both cues, or
// the one whose column goes on, where it stood.
bool repeats_cues(const Line& line, const Line& cues) {
  const auto same_name = [](const Segment& a, const Segment& b) {
    return name_of(a.text) == name_of(b.text);
  };
  const std::vector<Segment>& now = line.segments;
  if (now.size() == 2)
    return same_name(now[0], cues.segments[0]) && same_name(now[1], cues.segments[1]);
  return now.size() == 1 && std::ranges::any_of(cues.segments, [&](const Segment& cue) {
           return same_name(now[0], cue) && std::fabs(now[0].x - cue.x) <= line_tolerance;
         });
}

// One column's words on a line of dual dialogue, and where they start.
struct ColumnText {
  std::string text = {};
  float x = 0;
};

void append_word(ColumnText& column, std::string_view part, float x) {
  part = text::trim_white_space(part);
  if (part.empty()) return;
  if (column.text.empty()) {
    column.x = x;
  } else {
    column.text += ' ';
  }
  column.text += part;
}

// A line of dual dialogue split into its columns: the right one begins at
// the first piece at or right of `boundary` that starts a segment or stands
// apart by a wide gap.
std::pair<ColumnText, ColumnText> split_columns(const Line& line, float boundary) {
  std::pair<ColumnText, ColumnText> columns;
  bool right = false;
  for (const Segment& segment : line.segments) {
    std::size_t cut = segment.text.size();
    float cut_x = segment.x;
    if (right || segment.x >= boundary) {
      cut = 0;
    } else {
      for (const JoinedPiece& piece : segment.joined) {
        if (piece.x >= boundary && piece.gap > wide_gap) {
          cut = piece.offset;
          cut_x = piece.x;
          break;
        }
      }
    }
    append_word(columns.first, std::string_view(segment.text).substr(0, cut), segment.x);
    append_word(columns.second, std::string_view(segment.text).substr(cut), cut_x);
    right = right || cut < segment.text.size();
  }
  return columns;
}

struct Column {
  std::string cue;
  std::vector<ColumnText> lines = {};
};

struct Handled {
  std::uint32_t page = 0;
  float y = 0;
};

class Reader {
 public:
  explicit Reader(std::vector<Line> lines)
      : lines_(std::move(lines)),
        line_height_(line_height(lines_)),
        furniture_(page_furniture(lines_, line_height_)),
        paragraph_gap_(paragraph_factor * line_height_) {}

  Script read() && {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (std::optional<Heading> heading = scene_heading(lines_[i]); heading && placed(*heading)) {
        i = open_scene(std::move(*heading), i);
      } else {
        i = ordinary(i);
      }
    }
    end_block();
    if (margin_) builder_.set_length(measured_length(line_count_));
    return std::move(builder_).finish();
  }

 private:
  bool placed(const Heading& heading) const {
    if (!margin_) return heading.x <= first_heading_column;
    return std::fabs(heading.x - *margin_) <= heading_column_tolerance;
  }

  // The index of the last line the heading takes: a second line when it is
  // wrapped, upper case at the heading's column with no paragraph gap above.
  std::size_t open_scene(Heading heading, std::size_t index) {
    const Line& line = lines_[index];
    end_block();
    if (margin_) builder_.set_length(measured_length(line_count_));
    if (previous_ && previous_->page != line.page)
      builder_.pending_page_start = page_start::Break{};
    line_count_ = 1;
    in_dialogue_ = false;
    margin_ = heading.x;
    previous_ = Handled{line.page, line.y};
    if (index + 1 < lines_.size() && wraps_onto(line, lines_[index + 1], heading.x)) {
      std::optional<std::string> number = heading.number;
      std::string rest = heading_text(lines_[index + 1].segments, 0, heading.x, number);
      if (uppercase(rest)) {
        heading.text += ' ';
        heading.text += rest;
        heading.number = std::move(number);
        advance(lines_[++index]);
      }
    }
    builder_.heading({.kind = BlockKind::Heading, .text = std::move(heading.text)},
                     std::move(heading.number), std::nullopt, std::nullopt);
    return index;
  }

  bool wraps_onto(const Line& line, const Line& next, float x) const {
    const float drop = line.y - next.y;
    return next.page == line.page && drop > 0 && drop <= paragraph_gap_ &&
           std::fabs(next.segments.front().x - x) <= line_tolerance && !scene_heading(next);
  }

  // Counts the printed lines from the previous handled line down to `line`,
  // a page turn as one, and makes `line` the previous one. The vertical
  // gap, meaningful on one page only. A speech goes on over a page turn
  // only at its own columns: a line opening the page further in, such as
  // a centred "ACT ONE", is no part of it.
  float advance(const Line& line) {
    const float gap = previous_->y - line.y;
    if (line.page != previous_->page) {
      end_block();
      builder_.pending_page_start = page_start::Break{};
      line_count_ = saturating_add(line_count_, 1);
      if (line.segments.front().x - *margin_ >= character_indent) in_dialogue_ = false;
    } else {
      line_count_ = saturating_add(line_count_, lines_in_gap(gap, line_height_));
      if (gap > paragraph_gap_) in_dialogue_ = false;
    }
    previous_ = Handled{line.page, line.y};
    return gap;
  }

  // The index of the last line taken.
  std::size_t ordinary(std::size_t index) {
    if (!margin_) return index;
    const Line& line = lines_[index];
    if (furniture_[index]) return index;
    if (const std::optional<std::size_t> last = dual_dialogue(index)) return *last;

    std::string text = joined(line);
    const float first_x = line.segments.front().x;
    const float gap = advance(line);
    if (gap <= paragraph_gap_ && continues_parenthetical(first_x)) {
      append_line(text);
      return index;
    }
    const BlockKind kind = classify(text, first_x - *margin_, index);
    const bool joins = kind == BlockKind::Action || kind == BlockKind::Dialogue;
    if (block_ && block_->kind == kind && joins && gap <= paragraph_gap_) {
      append_line(text);
    } else {
      start_block(kind, std::move(text), first_x);
    }
    return index;
  }

  // Collecting a block from its first line, printed at `x`.
  void start_block(BlockKind kind, std::string text, float x) {
    end_block();
    if (kind == BlockKind::Parenthetical && unclosed(text)) open_parenthetical_ = x;
    block_ = ScriptBlock{.kind = kind, .text = std::move(text)};
  }

  void append_line(std::string_view text) {
    block_->text += '\n';
    block_->text += text;
    if (!unclosed(block_->text)) open_parenthetical_.reset();
  }

  // A parenthetical wrapped onto the next line: its "(" still open, the
  // line at its column or hung one character in under its words.
  bool continues_parenthetical(float x) const {
    return open_parenthetical_ && x >= *open_parenthetical_ - line_tolerance &&
           x <= *open_parenthetical_ + courier_advance + line_tolerance;
  }

  // Two cues on one line, right of the dialogue indent, each over its own
  // column of speech: the left speech, then the right one. The index of the
  // last line taken, or none when the line is no such pair.
  std::optional<std::size_t> dual_dialogue(std::size_t index) {
    const Line& line = lines_[index];
    if (line.segments.size() != 2) return std::nullopt;
    const Segment& left = line.segments[0];
    const Segment& right = line.segments[1];
    if (left.x - *margin_ < dialogue_indent || !cue_name(name_of(left.text)) ||
        !cue_name(name_of(right.text))) {
      return std::nullopt;
    }
    std::size_t end = columns_end(index);
    if (end == index + 1) return std::nullopt;

    end_block();
    advance(line);
    const std::optional<ScriptPageStart> pair_start = builder_.pending_page_start;
    const float boundary = (left.x + right.x) / 2;
    Column columns[] = {{.cue = left.text}, {.cue = right.text}};
    std::size_t next = index + 1;
    while (true) {
      for (; next < end; ++next) take_columns(lines_[next], boundary, columns);
      const std::optional<std::size_t> cues = cues_over_the_page(end - 1, line);
      if (!cues) break;
      advance(lines_[*cues]);
      next = *cues + 1;
      end = columns_end(*cues);
    }
    // The pair stays whole across a page turn, so the turn falls before the
    // block after it, which stands on the new page.
    const bool turned = lines_[end - 1].page != line.page;
    builder_.pending_page_start = pair_start;
    for (Column& column : columns) speech(std::move(column));
    if (turned) builder_.pending_page_start = page_start::Break{};
    in_dialogue_ = false;
    return end - 1;
  }

  // The end of the column lines under the cue line `cues`.
  std::size_t columns_end(std::size_t cues) const {
    std::size_t end = cues + 1;
    while (end < lines_.size() && in_columns(lines_[end - 1], lines_[end])) ++end;
    return end;
  }

  void take_columns(const Line& line, float boundary, std::span<Column, 2> columns) {
    advance(line);
    auto [left, right] = split_columns(line, boundary);
    for (auto [column, text] : {std::pair{&columns[0], &left}, {&columns[1], &right}}) {
      if (!text->text.empty() && !is_continuation_mark(text->text))
        column->lines.push_back(std::move(*text));
    }
  }

  // Where the columns that end at line `last` go on: past the page's foot
  // and the next one's head, a line that repeats the `cues` over more
  // column lines. None when the page does not turn first.
  std::optional<std::size_t> cues_over_the_page(std::size_t last, const Line& cues) const {
    std::size_t next = last + 1;
    while (next < lines_.size() && furniture_[next]) ++next;
    if (next == lines_.size() || lines_[next].page == lines_[last].page) return std::nullopt;
    if (!repeats_cues(lines_[next], cues) || columns_end(next) == next + 1) return std::nullopt;
    return next;
  }

  // Dual columns sit wider than one speech, the left one often left of the
  // dialogue indent: they run on until a paragraph gap or the margin.
  bool in_columns(const Line& above, const Line& line) const {
    return line.page == above.page && above.y - line.y <= paragraph_gap_ &&
           line.segments.front().x - *margin_ > line_tolerance;
  }

  void speech(Column column) {
    builder_.block({.kind = BlockKind::Character, .text = std::move(column.cue)}, std::nullopt);
    for (ColumnText& line : column.lines) {
      const BlockKind kind =
          line.text.starts_with('(') ? BlockKind::Parenthetical : BlockKind::Dialogue;
      const bool joins =
          block_ && block_->kind == BlockKind::Dialogue && kind == BlockKind::Dialogue;
      if (joins || continues_parenthetical(line.x)) {
        append_line(line.text);
      } else {
        start_block(kind, std::move(line.text), line.x);
      }
    }
    end_block();
  }

  BlockKind classify(std::string_view text, float indent, std::size_t index) {
    if (text == "FADE IN:" || text == "FADE OUT." || text == "FADE OUT:" ||
        text == "FADE TO BLACK.") {
      return set_dialogue(BlockKind::Transition, false);
    }
    if (indent >= transition_indent && uppercase(text) && text.ends_with(':')) {
      return set_dialogue(BlockKind::Transition, false);
    }
    if (indent >= character_indent && cue_name(name_of(text)) && index + 1 < lines_.size()) {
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

  BlockKind set_dialogue(BlockKind kind, bool on) {
    in_dialogue_ = on;
    return kind;
  }

  void end_block() {
    if (block_) builder_.block(std::move(*block_), std::nullopt);
    block_.reset();
    open_parenthetical_.reset();
  }

  std::vector<Line> lines_;
  float line_height_;
  std::vector<bool> furniture_;  // of each line: print of the page, not of the script
  float paragraph_gap_;
  scene::ScriptBuilder builder_;
  std::optional<float> margin_;       // x of the last accepted heading; none before the first
  std::optional<Handled> previous_;   // the last line that counted
  std::optional<ScriptBlock> block_;  // being collected
  // The x of the block being collected while it is a parenthetical whose
  // "(" is still open.
  std::optional<float> open_parenthetical_;
  std::uint32_t line_count_ = 0;  // printed lines of the open scene, saturating
  bool in_dialogue_ = false;
};

}  // namespace

NumberedText heading_prefix(std::string_view text) {
  NumberedText numbered = leading_number(text);
  if (numbered.number && opens_heading(numbered.text)) return numbered;
  return {text, std::nullopt};
}

bool is_omitted(std::string_view text) {
  const auto first = std::find_if(text.begin(), text.end(), is_ascii_letter);
  if (first == text.end()) return false;
  const auto last = std::find_if(text.rbegin(), text.rend(), is_ascii_letter);
  const auto start = static_cast<std::size_t>(first - text.begin());
  const auto end = static_cast<std::size_t>(text.rend() - last);
  return text::equals_ignoring_ascii_case(text.substr(start, end - start), "omitted");
}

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
  return distances[distances.size() / 2];
}

std::vector<Line> layout(std::vector<TextItem> items) {
  std::erase_if(items, [](const TextItem& item) {
    return !upright(item) || !std::isfinite(item.x) || !std::isfinite(item.line_y);
  });
  std::stable_sort(items.begin(), items.end(), [](const TextItem& a, const TextItem& b) {
    if (a.page != b.page) return a.page < b.page;
    if (const auto y = std::strong_order(b.line_y, a.line_y); y != 0) return y < 0;
    return std::strong_order(a.x, b.x) < 0;
  });
  std::vector<Line> lines;
  for (auto first = items.begin(); first != items.end();) {
    const std::uint32_t page = first->page;
    const float lowest = first->line_y - line_tolerance;
    // Sorted by page, then y downward: the line ends at the first item that
    // lies on a later page or more than the tolerance below its first item.
    const auto end = std::partition_point(first, items.end(), [&](const TextItem& item) {
      return item.page == page && item.line_y >= lowest;
    });
    std::vector<TextItem*> members;
    for (auto it = first; it != end; ++it) members.push_back(&*it);
    std::stable_sort(members.begin(), members.end(), [](const TextItem* a, const TextItem* b) {
      return std::strong_order(a->x, b->x) < 0;
    });
    Line line{.page = page, .y = first->line_y, .page_height = first->page_height};
    for (const TextItem& item : in_typed_order(members, join_gap)) add_to_line(line.segments, item);
    for (Segment& segment : line.segments) segment.text.resize(trim_end(segment.text).size());
    if (!line.segments.empty()) {
      part_glued_number(line);
      lines.push_back(std::move(line));
    }
    first = end;
  }
  return lines;
}

std::expected<Script, ScriptError> parse(std::string_view bytes) {
  std::expected<std::vector<TextItem>, ScriptError> items = extract_text_items(bytes);
  if (!items) return std::unexpected(std::move(items.error()));
  std::erase_if(*items, [](const TextItem& item) { return text::is_blank(item.text); });
  if (items->empty()) return std::unexpected(ScriptError{ScriptErrorKind::NoText});
  if (const std::optional<std::uint32_t> page = turned_page(*items)) {
    return std::unexpected(ScriptError{ScriptErrorKind::TurnedText, std::to_string(*page)});
  }
  return Reader(layout(std::move(*items))).read();
}

}  // namespace kelvo::parsers::pdf
