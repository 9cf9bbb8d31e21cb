/*
 * Turns plain-text screenplay markup into a Script in a single pass over the lines. parse strips
 * what must not be read at all, using hide for the bracketed stretches, and gives the rest to a
 * Reader. The Reader draws one line after another from Lines, decides whether it is blank,
 * dropped, a heading or content, and gathers content into one open block that goes to the builder
 * once something ends it. Two flags carry the context from line to line, whether a blank came
 * before and whether a speech is running, so each way out of take has to leave both up to date.
 */
#include "parsers/script/fountain.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/letters.hpp"
#include "parsers/script/scene.hpp"

#include <optional>
#include <utility>

namespace kelvo::parsers::fountain {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
// A line of exactly two spaces: inside dialogue it is a line of the speech,
// elsewhere a blank line. More spaces, like none, make a blank line.
constexpr std::string_view spaces_line = "  ";

bool starts_with_any(std::string_view text, std::string_view first_bytes) {
  return !text.empty() && first_bytes.find(text.front()) != std::string_view::npos;
}

// The lines of a text, read one at a time so no list of them is kept: LF,
// CR LF and a lone CR each end one line; a line end at the very end starts
// no further line.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}

  [[nodiscard]] std::optional<std::string_view> peek() const { return split().first; }

  // The returned views point into the text given to the constructor, so that text has to outlive
  // them.
  std::optional<std::string_view> next() {
    auto [line, rest] = split();
    rest_ = rest;
    return line;
  }

 private:
  // An empty rest means the end, while an empty line is a value: "\n\nA" gives "", "" and "A", and
  // "A\n" gives just "A".
  std::pair<std::optional<std::string_view>, std::string_view> split() const {
    if (rest_.empty()) return {std::nullopt, rest_};
    const std::size_t end = rest_.find_first_of("\r\n");
    if (end == std::string_view::npos) return {rest_, {}};
    // Taking CR LF as two ends would put a blank line after each line and so end each block.
    const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
    return {rest_.substr(0, end), rest_.substr(end + (crlf ? 2 : 1))};
  }

  std::string_view rest_;
};

std::string_view normalized_line(std::string_view raw) {
  // Tested before trimming, which would make the two spaces an ordinary blank line.
  if (raw == spaces_line) return spaces_line;
  return text::trim_white_space(raw);
}

// Text without letters passes too, "123" for one, so the cue rule also asks for an upper-case
// letter.
bool equals_own_upper_case(std::string_view text) { return text::to_upper(text) == text; }

bool has_upper_letter(std::string_view text) {
  return !text::each_character(text, [](char32_t c) { return !is_upper_letter(c); });
}

// The marks go first, then the space that stood before them: "NURSE (V.O.) ^" becomes "NURSE
// (V.O.)".
std::string_view without_dual_mark(std::string_view text) {
  while (!text.empty() && text.back() == '^') text.remove_suffix(1);
  return trim_end(text);
}

struct Heading {
  std::string_view text;
  std::optional<std::string> number;
};

std::optional<Heading> scene_heading(std::string_view line, bool previous_blank) {
  std::string_view candidate = line;
  bool forced = false;
  if (!line.empty() && line.front() == '.') {
    const std::string_view rest = trim_start(line.substr(1));
    // A second dot rules out a forced heading, so an ellipsis stays text.
    if (!rest.empty() && rest.front() != '.') {
      forced = true;
      candidate = rest;
    }
  }
  std::optional<std::string> number;
  if (candidate.size() >= 2 && candidate.back() == '#') {
    // The search starts just before the closing mark. In "INT. A #7#", ten bytes long, it starts
    // at index 8 and finds the mark at 7, which leaves 10 - 7 - 2 = 1 byte, "7".
    const std::size_t open = candidate.rfind('#', candidate.size() - 2);
    if (open != std::string_view::npos) {
      const std::string_view inside =
          text::trim_white_space(candidate.substr(open + 1, candidate.size() - open - 2));
      if (!inside.empty()) {
        number = std::string(inside);
        candidate = candidate.substr(0, open);
      }
    }
  }
  candidate = text::trim_white_space(candidate);
  // A line such as ".#5#" has a number but no heading text, and falls through to the content
  // rules.
  if (candidate.empty()) return std::nullopt;
  const bool recognised =
      scene::location_prefix(candidate) || (number && scene::is_omitted_heading(candidate));
  // Forced or not, a heading follows a blank line: ".38 special" inside a
  // speech or a paragraph is text.
  if (!previous_blank || !(forced || recognised)) return std::nullopt;
  return Heading{candidate, std::move(number)};
}

struct Content {
  BlockKind kind = BlockKind::Action;
  std::string_view text;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(text) {}

  Script read() && {
    while (const std::optional<std::string_view> line = lines_.next()) take(*line);
    // The last block is still held here when the text ends without a blank line.
    end_block();
    return std::move(builder_).finish();
  }

 private:
  void take(std::string_view raw) {
    const std::string_view line = normalized_line(raw);
    if (line.empty() || (line == spaces_line && !in_dialogue_)) {
      end_block();
      previous_blank_ = true;
      in_dialogue_ = false;
      return;
    }
    if (starts_with_any(line, "=#")) {
      end_block();
      // A dropped line counts as a blank one, so a heading or cue may follow it directly.
      previous_blank_ = true;
      in_dialogue_ = false;
      // From three signs up it is a page break, which waits in the builder for the next block;
      // "==" merely ends the current one.
      if (line.size() >= 3 && line.find_first_not_of('=') == std::string_view::npos) {
        builder_.pending_page_start = page_start::Break{};
      }
      return;
    }
    if (std::optional<Heading> heading = scene_heading(line, previous_blank_)) {
      end_block();
      builder_.heading({.kind = BlockKind::Heading, .text = std::string(heading->text)},
                       std::move(heading->number), std::nullopt, std::nullopt);
      previous_blank_ = false;
      in_dialogue_ = false;
      return;
    }
    collect(classify(line));
  }

  // Peeks without consuming, as the next line must still be read in its turn. A line of two spaces
  // counts as something to say, since normalized_line keeps it.
  bool cue_possible() const {
    if (!previous_blank_) return false;
    const std::optional<std::string_view> peeked = lines_.peek();
    if (!peeked) return false;
    const std::string_view next = normalized_line(*peeked);
    return !next.empty() && !starts_with_any(next, "#=") && !scene::location_prefix(next);
  }

  // The order decides: forcing marks win over everything, and transitions come before cues because
  // "CUT TO:" with a line below it would also pass as a name. The line is not empty here, so
  // front() is valid.
  Content classify(std::string_view line) const {
    if (line.front() == '~') return {BlockKind::Lyrics, trim_start(line.substr(1))};
    if (line.front() == '>') {
      if (line.size() >= 2 && line.back() == '<') {
        return {BlockKind::Action, text::trim_white_space(line.substr(1, line.size() - 2))};
      }
      return {BlockKind::Transition, trim_start(line.substr(1))};
    }
    if (line.front() == '!') return {BlockKind::Action, trim_start(line.substr(1))};
    if (previous_blank_ && text::character_count(line) >= 3 && line.ends_with("TO:") &&
        equals_own_upper_case(line)) {
      return {BlockKind::Transition, line};
    }
    if (line.front() == '@') {
      // The mark replaces both the upper-case test and the look at the next line, which lets
      // "@McCLANE" through.
      return {BlockKind::Character, without_dual_mark(text::trim_white_space(line.substr(1)))};
    }
    if (cue_possible()) {
      const std::string_view cue = without_dual_mark(line);
      // Only the part before the bracket is judged, so "NURSE (cont'd)" is still a cue.
      const std::string_view name = trim_end(cue.substr(0, cue.find('(')));
      if (!name.empty() && has_upper_letter(name) && equals_own_upper_case(name)) {
        return {BlockKind::Character, cue};
      }
    }
    if (in_dialogue_) {
      return {line.front() == '(' ? BlockKind::Parenthetical : BlockKind::Dialogue, line};
    }
    return {BlockKind::Action, line};
  }

  void collect(Content content) {
    const bool joins = content.kind == BlockKind::Action || content.kind == BlockKind::Dialogue ||
                       content.kind == BlockKind::Lyrics;
    // Cues, parentheticals and transitions do not join, so two in a row stay two blocks.
    if (!block_.text.empty() && block_.kind == content.kind && joins) {
      block_.text += '\n';
      block_.text += content.text;
    } else {
      end_block();
      block_ = {.kind = content.kind, .text = std::string(content.text)};
    }
    in_dialogue_ = content.kind == BlockKind::Character || content.kind == BlockKind::Dialogue ||
                   content.kind == BlockKind::Parenthetical;
    previous_blank_ = false;
  }

  void end_block() {
    if (block_.text.empty()) return;
    // The exchange leaves an empty text behind, the sign that no block is open.
    builder_.block(std::exchange(block_, {}), std::nullopt);
  }

  Lines lines_;
  scene::ScriptBuilder builder_;
  ScriptBlock block_;           // the block being collected; none while its text is empty
  bool previous_blank_ = true;  // also after a section, a synopsis, or at the start
  bool in_dialogue_ = false;
};

}  // namespace

std::string hide(std::string_view text, std::string_view open, std::string_view close) {
  std::string out;
  out.reserve(text.size());
  while (true) {
    const std::size_t start = text.find(open);
    if (start == std::string_view::npos) break;
    const std::size_t end = text.find(close, start + open.size());
    if (end == std::string_view::npos) break;
    out += text.substr(0, start);
    const std::string_view hidden = text.substr(start, end - start);
    for (std::size_t at = 0; at < hidden.size(); ++at) {
      // The CR of a pair is skipped and its LF counted, which gives one line feed for the pair.
      const bool crlf = hidden[at] == '\r' && at + 1 < hidden.size() && hidden[at + 1] == '\n';
      if (hidden[at] == '\n' || (hidden[at] == '\r' && !crlf)) out += '\n';
    }
    text.remove_prefix(end + close.size());
  }
  out += text;
  return out;
}

Script parse(std::string_view text) {
  while (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  // Most scripts carry no boneyard and no notes: those are read in place,
  // without a copy of the text.
  std::string without_boneyard;
  // The boneyard goes before the notes, so a note opener inside it cannot pair with a closer
  // further on. The string is declared outside the condition because text becomes a view into it.
  if (text.contains("/*")) text = without_boneyard = hide(text, "/*", "*/");
  std::string without_notes;
  if (text.contains("[[")) text = without_notes = hide(text, "[[", "]]");
  return Reader(text).read();
}

}  // namespace kelvo::parsers::fountain
