#include "parsers/pdf/pdf_marks.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/letters.hpp"
#include "parsers/script/scene.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace kelvo::parsers::pdf {
namespace {

constexpr std::size_t longest_number = 8;
// Points; page numbers stand right of the column.
constexpr float page_number_column = 440;
// Points from a page's top or bottom edge within which its head or foot
// lines lie: an inch and a half, past a head printed 0.8 inch down, on any
// paper.
constexpr float furniture_reach = 108;
// Points: lines of one paragraph lie one line height apart, give or take.
constexpr float step_tolerance = 1;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alphanumeric(char c) { return is_ascii_letter(c) || is_ascii_digit(c); }

// "(2)": the page count a CONTINUED mark may carry.
bool is_page_mark(std::string_view word) {
  return word.size() > 2 && word.front() == '(' && word.back() == ')' &&
         number_token(word.substr(1, word.size() - 2));
}

enum class Band { Head, Foot };

// How far the line lies from its page's top (head) or bottom (foot).
float offset(const Line& line, Band band) {
  return band == Band::Head ? line.page_height - line.y : line.y;
}

// The line's text, the page number at its right end apart.
struct HeadText {
  std::string text;
  bool numbered = false;  // a page number was taken off
};

HeadText without_page_number(const Line& line) {
  std::string text = joined(line);
  const Segment& last = line.segments.back();
  if (const std::optional<TrailingNumber> number = trailing_number(last);
      number && number->x >= page_number_column) {
    const std::size_t cut = text.size() - last.text.size() + number->offset;
    text.resize(trim_end(std::string_view(text).substr(0, cut)).size());
    return {std::move(text), true};
  }
  return {std::move(text), false};
}

// A word without the brackets and punctuation around it: "(12/28/26)".
std::string_view bare(std::string_view word) {
  constexpr std::string_view around = "()[]{}.,:;-*";
  const std::size_t first = word.find_first_not_of(around);
  if (first == std::string_view::npos) return {};
  return word.substr(first, word.find_last_not_of(around) - first + 1);
}

// "12/28/26", "28.12.2026", "2026-12-28": two or three runs of digits
// parted by one kind of mark.
bool is_date(std::string_view word) {
  const std::size_t mark_at = word.find_first_of("/.-");
  if (mark_at == std::string_view::npos) return false;
  const char mark = word[mark_at];
  std::size_t runs = 0;
  std::size_t run = 0;
  for (const char c : word) {
    if (is_ascii_digit(c)) {
      ++run;
      continue;
    }
    if (c != mark || run == 0) return false;
    ++runs;
    run = 0;
  }
  return run > 0 && runs + 1 >= 2 && runs + 1 <= 3;
}

bool is_one_of(std::string_view word, std::span<const std::string_view> names) {
  return std::ranges::any_of(
      names, [&](std::string_view name) { return text::equals_ignoring_ascii_case(word, name); });
}

// The colours revised pages are printed on, in the usual order.
constexpr std::array<std::string_view, 13> revision_colours = {
    "white",  "blue",   "pink", "yellow", "green", "goldenrod", "buff",
    "salmon", "cherry", "tan",  "gray",   "grey",  "ivory"};
constexpr std::array<std::string_view, 5> revision_words = {"rev", "revs", "revision", "revisions",
                                                            "revised"};

// The head a revised page carries: a word for the revision with its
// colour or date, a colour with a date, or a date alone beside the page
// number. "Blue Rev. (12/28/26)", "REVISED 12/28/26", "Pink Revisions",
// "Blue (12/28/26)", "12/28/26  14.".
bool is_revision_head(const HeadText& head) {
  bool revision = false;
  bool colour = false;
  std::size_t dates = 0;
  const std::vector<std::string_view> all = words(head.text);
  for (const std::string_view word : all) {
    const std::string_view plain = bare(word);
    revision = revision || is_one_of(plain, revision_words);
    colour = colour || is_one_of(plain, revision_colours);
    dates += is_date(plain) ? 1 : 0;
  }
  const bool date_alone = head.numbered && all.size() == 1 && dates == 1;
  return (revision && (colour || dates > 0)) || (colour && dates > 0) || date_alone;
}

bool is_page_mark_or_revision(const HeadText& head) {
  return head.text.empty() || is_revision_head(head);
}

// A scene heading or an omitted scene, after any scene number.
bool opens_scene(std::string_view text) {
  return scene::location_prefix(heading_prefix(text).text) || is_omitted(text);
}

// What a page's head or foot never holds: a scene heading, framed by its
// numbers or not, and a transition.
bool reads_as_script(std::string_view text) {
  if (opens_scene(text)) return true;
  const std::vector<std::string_view> all = words(text);
  if (all.size() > 2 && number_token(all.front()) &&
      number_token(all.front()) == number_token(all.back())) {
    return true;
  }
  return text == "FADE IN:" || text == "FADE OUT." || text == "FADE TO BLACK." ||
         (uppercase(text) && text.ends_with(':'));
}

// The text with every run of digits as one "#", so the lines of a head or
// foot that differ only in their numbers read alike: "Page 3 of 90".
std::string numbers_aside(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (!is_ascii_digit(c)) {
      out += c;
    } else if (out.empty() || out.back() != '#') {
      out += '#';
    }
  }
  return out;
}

// A head or foot line's key: lines of other pages with the same key at
// the same distance from their page's edge print the same furniture.
struct Placement {
  Band band = Band::Head;
  std::string text;  // numbers aside
  friend auto operator<=>(const Placement&, const Placement&) = default;
};

// Furniture repeats as furniture does: the same line, numbers aside, at
// the same distance from the edge on most pages, or on every page of a run
// of pages, on this many pages at least. Two pages sharing a line say
// nothing: a one-line paragraph ("Silence.") opens or ends pages of a
// script, at the body's edge, as often as it likes.
constexpr std::size_t least_repeats = 3;

struct Printed {
  float offset = 0;  // from the page's top (head) or bottom (foot)
  std::uint32_t page = 0;
  std::size_t line = 0;  // its index among all lines
  // One blank line from the body on its page, on the body's rows: where
  // the script's own paragraphs stand, and a head or foot seldom does.
  bool on_rows = false;
};

// How far into each page the script's text runs: the least distance from
// the top (head) and from the bottom (foot) of a line of the body, over
// the pages from the first scene on. Heads and feet lie beyond it; none
// when no page has body lines.
struct BodyReach {
  std::optional<float> head;
  std::optional<float> foot;

  void take(const Line& line, Band band) {
    std::optional<float>& reach = band == Band::Head ? head : foot;
    const float at = offset(line, band);
    reach = reach ? std::min(*reach, at) : at;
  }

  [[nodiscard]] bool beyond(float at, Band band) const {
    const std::optional<float>& reach = band == Band::Head ? head : foot;
    return !reach || at < *reach - line_tolerance;
  }
};

// The head and foot lines of a document of `page_count` pages, by text;
// lines of one text whose offsets lie within the line tolerance of the
// next stand at one height.
class Repeats {
 public:
  explicit Repeats(std::size_t page_count) : page_count_(page_count) {}

  void add(Placement placement, Printed printed) {
    printed_[std::move(placement)].push_back(printed);
  }

  // Marks the furniture among the lines added: lines that repeat, standing
  // beyond the body's reach, and off its rows on one page at least.
  void mark(const BodyReach& body, std::vector<bool>& furniture) {
    for (auto& [key, all] : printed_) {
      std::ranges::sort(all, {}, &Printed::offset);
      for (std::size_t first = 0; first < all.size();) {
        std::size_t end = first + 1;
        while (end < all.size() && all[end].offset - all[end - 1].offset <= line_tolerance) ++end;
        const std::span<Printed> placed = std::span(all).subspan(first, end - first);
        const bool apart = body.beyond(placed.back().offset, key.band) &&
                           !std::ranges::all_of(placed, &Printed::on_rows);
        if (apart) mark_placement(placed, furniture);
        first = end;
      }
    }
  }

 private:
  // The lines of one text at one height.
  void mark_placement(std::span<Printed> placed, std::vector<bool>& furniture) const {
    std::ranges::sort(placed, {}, &Printed::page);
    std::size_t pages = 0;
    for (std::size_t i = 0; i < placed.size(); ++i)
      pages += i == 0 || placed[i].page != placed[i - 1].page ? 1 : 0;
    if (pages < least_repeats) return;
    const bool most = 2 * pages > page_count_;
    // Runs of consecutive pages.
    for (std::size_t first = 0; first < placed.size();) {
      std::size_t end = first + 1;
      std::size_t run = 1;
      for (; end < placed.size() && placed[end].page <= placed[end - 1].page + 1; ++end)
        run += placed[end].page != placed[end - 1].page ? 1 : 0;
      if (most || run >= least_repeats)
        for (const Printed& p : placed.subspan(first, end - first)) furniture[p.line] = true;
      first = end;
    }
  }

  std::size_t page_count_;
  std::map<Placement, std::vector<Printed>> printed_;
};

// A line that may be a page's head or foot, by its index in the page.
struct EdgeLine {
  std::size_t at = 0;
  Band band = Band::Head;
  bool on_rows = false;  // as Printed::on_rows
};

// The lines of one page that may be its head or foot: from the top down
// and from the bottom up, each line within reach of the edge, standing
// apart from its neighbour towards the body (a paragraph's lines lie one
// line height apart, so a cue is never taken from above its speech; a
// mark printed over the margin lies closer) and reading as no heading or
// transition. The first line that fails is the page's first (or last)
// body line, and the walk stops there.
class PageEdges {
 public:
  PageEdges(std::span<const Line> page, float height) : page_(page), height_(height) {
    for (; body_first_ < page_.size() && at_edge(body_first_, Band::Head); ++body_first_)
      edges_.push_back({body_first_, Band::Head, on_rows(body_first_, Band::Head)});
    body_end_ = page_.size();
    for (; body_end_ > body_first_ && at_edge(body_end_ - 1, Band::Foot); --body_end_)
      edges_.push_back({body_end_ - 1, Band::Foot, on_rows(body_end_ - 1, Band::Foot)});
  }

  // The head lines from the top down, then the foot lines from the bottom up.
  [[nodiscard]] std::span<const EdgeLine> lines() const { return edges_; }

  // The body's first and last lines, when the page has any.
  void reach(BodyReach& body) const {
    if (body_first_ == body_end_) return;
    body.take(page_[body_first_], Band::Head);
    body.take(page_[body_end_ - 1], Band::Foot);
  }

 private:
  const Line* towards_body(std::size_t i, Band band) const {
    if (band == Band::Head) return i + 1 < page_.size() ? &page_[i + 1] : nullptr;
    return i > 0 ? &page_[i - 1] : nullptr;
  }

  bool at_edge(std::size_t i, Band band) const {
    const Line& line = page_[i];
    if (offset(line, band) > furniture_reach) return false;
    const std::string text = joined(line);
    if (is_continuation_mark(text) || is_page_mark_or_revision(without_page_number(line)))
      return true;
    if (reads_as_script(text)) return false;
    const Line* neighbour = towards_body(i, band);
    return !neighbour || std::fabs(std::fabs(line.y - neighbour->y) - height_) > step_tolerance;
  }

  bool on_rows(std::size_t i, Band band) const {
    const Line* neighbour = towards_body(i, band);
    return neighbour &&
           std::fabs(std::fabs(page_[i].y - neighbour->y) - 2 * height_) <= step_tolerance;
  }

  std::span<const Line> page_;
  float height_;
  std::vector<EdgeLine> edges_;
  std::size_t body_first_ = 0;
  std::size_t body_end_ = 0;
};

}  // namespace

std::optional<std::string> number_token(std::string_view text) {
  std::string_view reduced = text::trim_white_space(text);
  while (!reduced.empty() && reduced.back() == '.') reduced.remove_suffix(1);
  if (reduced.empty() || reduced.size() > longest_number) return std::nullopt;
  if (!is_ascii_alphanumeric(reduced.front()) || !is_ascii_alphanumeric(reduced.back()) ||
      !std::all_of(reduced.begin(), reduced.end(),
                   [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '.'; })) {
    return std::nullopt;
  }
  if (std::none_of(reduced.begin(), reduced.end(), is_ascii_digit)) return std::nullopt;
  return std::string(reduced);
}

std::optional<TrailingNumber> trailing_number(const Segment& segment) {
  const JoinedPiece whole{.offset = 0, .x = segment.x, .gap = std::numeric_limits<float>::max()};
  const JoinedPiece& piece = segment.joined.empty() ? whole : segment.joined.back();
  std::optional<std::string> token =
      number_token(std::string_view(segment.text).substr(piece.offset));
  if (!token) return std::nullopt;
  return TrailingNumber{std::move(*token), piece.offset, piece.x, piece.gap};
}

std::string joined(const Line& line) {
  std::string text;
  for (const Segment& segment : line.segments) {
    if (!text.empty()) text += ' ';
    text += segment.text;
  }
  return text;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    text = trim_start(text);
    if (text.empty()) return out;
    std::size_t end = 0;
    while (end < text.size() && !text::is_white_space(text::decode_at(text, end).character))
      end += text::decode_at(text, end).length;
    out.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

bool is_continuation_mark(std::string_view text) {
  const std::vector<std::string_view> all = words(text);
  std::size_t first = 0;
  std::size_t last = all.size();
  while (first < last && number_token(all[first])) ++first;
  while (last > first && (number_token(all[last - 1]) || is_page_mark(all[last - 1]))) --last;
  if (last - first != 1) return false;
  const std::string_view word = all[first];
  return word == "(MORE)" || word == "CONTINUED:" || word == "(CONTINUED)";
}

std::vector<bool> page_furniture(std::span<const Line> lines, float height) {
  std::vector<bool> furniture(lines.size());
  std::vector<std::span<const Line>> pages;
  for (std::size_t first = 0; first < lines.size();) {
    std::size_t end = first;
    while (end < lines.size() && lines[end].page == lines[first].page) ++end;
    pages.push_back(lines.subspan(first, end - first));
    first = end;
  }
  Repeats repeats(pages.size());
  BodyReach body;
  // A title page's lines stand where they like: the body is measured from
  // the page of the first scene on.
  bool script_begun = false;
  for (const std::span<const Line> page : pages) {
    const auto first = static_cast<std::size_t>(page.data() - lines.data());
    const PageEdges edges(page, height);
    script_begun = script_begun || std::ranges::any_of(page, [](const Line& line) {
                     return opens_scene(joined(line));
                   });
    if (script_begun) edges.reach(body);
    for (const EdgeLine& edge : edges.lines()) {
      const std::size_t i = first + edge.at;
      const HeadText head = without_page_number(lines[i]);
      if (is_page_mark_or_revision(head)) {
        furniture[i] = true;
        continue;
      }
      repeats.add({edge.band, numbers_aside(head.text)}, {.offset = offset(lines[i], edge.band),
                                                          .page = lines[i].page,
                                                          .line = i,
                                                          .on_rows = edge.on_rows});
    }
  }
  repeats.mark(body, furniture);
  for (std::size_t i = 0; i < lines.size(); ++i)
    furniture[i] = furniture[i] || is_continuation_mark(joined(lines[i]));
  return furniture;
}

}  // namespace kelvo::parsers::pdf
