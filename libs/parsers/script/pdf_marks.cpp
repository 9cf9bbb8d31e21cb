/*
 * Tells the lines that belong to the printed page from those of the script, and reads the numbers
 * at line ends. page_furniture makes two passes: the first settles head and foot lines that show
 * their nature alone and records the others in Repeats, the second marks those also found on
 * another page. Continuation marks are looked for at any height. The lines must all be recorded
 * and sorted before the second pass, since a line's match may stand on a later page.
 */
#include "parsers/script/pdf_marks.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/letters.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <utility>

namespace kelvo::parsers::pdf {
namespace {

constexpr std::size_t longest_number = 8;
// Points; page numbers stand right of the column, head and foot lines
// above and below the bands' edges.
constexpr float page_number_column = 440;
constexpr float head_band = 730;
constexpr float foot_band = 55;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alphanumeric(char c) { return is_ascii_letter(c) || is_ascii_digit(c); }

// "(2)": the page count a CONTINUED mark may carry.
bool is_page_mark(std::string_view word) {
  // The size test comes first, so that size() - 2 cannot wrap round.
  return word.size() > 2 && word.front() == '(' && word.back() == ')' &&
         number_token(word.substr(1, word.size() - 2));
}

enum class Band { Head, Foot };

// Greater y is higher on the page, and both edges count as inside: 730 is Head, 55 is Foot.
std::optional<Band> band_of(const Line& line) {
  if (line.y >= head_band) return Band::Head;
  if (line.y <= foot_band) return Band::Foot;
  return std::nullopt;
}

// The line's text without the page number at its right end, if it has one.
std::string without_page_number(const Line& line) {
  std::string text = joined(line);
  // Needs a line with at least one segment.
  const Segment& last = line.segments.back();
  if (const std::optional<TrailingNumber> number = trailing_number(last);
      number && number->x >= page_number_column) {
    // The last segment ends the joined text, so its start is the difference of the sizes. With
    // "SHOW" and "Draft 12.", where "12." is a piece at offset 6, the cut is 14 - 9 + 6 = 11,
    // which leaves "SHOW Draft" once trimmed.
    const std::size_t cut = text.size() - last.text.size() + number->offset;
    text.resize(trim_end(std::string_view(text).substr(0, cut)).size());
  }
  return text;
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
    // A zero run here means a leading or doubled mark, as in "/12" or "12//28".
    if (c != mark || run == 0) return false;
    ++runs;
    run = 0;
  }
  // `runs` counts the runs closed by a mark, and the last one is still open, hence the + 1:
  // "12/28/26" gives 2 + 1 = 3. A mark at the end leaves `run` at 0 and fails.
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

// The head a revised page carries: a word for the revision and its colour
// or date. "Blue Rev. (12/28/26)", "REVISED 12/28/26", "Pink Revisions".
bool is_revision_head(std::string_view text) {
  // Both must be found, in either order, so a title such as "The Blue House" is not taken for a
  // revision head.
  bool revision = false;
  bool colour_or_date = false;
  for (const std::string_view word : words(text)) {
    const std::string_view plain = bare(word);
    revision = revision || is_one_of(plain, revision_words);
    colour_or_date = colour_or_date || is_one_of(plain, revision_colours) || is_date(plain);
  }
  return revision && colour_or_date;
}

// The text with every run of digits as one "#", so the lines of a head or
// foot that differ only in their numbers read alike: "Page 3 of 90".
std::string numbers_aside(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (!is_ascii_digit(c)) {
      out += c;
    } else if (out.empty() || out.back() != '#') {
      // "Page 12 of 90" becomes "Page # of #". A "#" already in the text takes in the digits after
      // it, so "#3" becomes "#".
      out += '#';
    }
  }
  return out;
}

struct Printed {
  float y = 0;
  std::uint32_t page = 0;
};

// The head and foot lines printed on more than one page at one height.
class Repeats {
 public:
  void add(Band band, std::string text, const Line& line) {
    printed_[{band, std::move(text)}].push_back({line.y, line.page});
  }

  void sort() {
    for (auto& [key, all] : printed_)
      std::ranges::sort(all, [](const Printed& a, const Printed& b) { return a.y < b.y; });
  }

  // Needs sort() after the last add(), for the binary search, and a text that was added under this
  // band, as at() throws for an unknown key. The line finds itself among the entries, so only
  // another page counts.
  [[nodiscard]] bool repeated(Band band, const std::string& text, const Line& line) const {
    const std::vector<Printed>& all = printed_.at({band, text});
    // Starts at the lowest entry within the tolerance and climbs until one lies above it, so near
    // heights match without being equal.
    auto it = std::ranges::lower_bound(all, line.y - line_tolerance, {}, &Printed::y);
    for (; it != all.end() && it->y <= line.y + line_tolerance; ++it) {
      if (it->page != line.page) return true;
    }
    return false;
  }

 private:
  std::map<std::pair<Band, std::string>, std::vector<Printed>> printed_;
};

}  // namespace

// Takes "12", "12A." (as "12A") and "12-14"; refuses "A" for want of a digit and "-12-" for its
// ends. The length is measured after white space and closing dots are gone.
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
  // A segment with no joined pieces is tested as a whole. Its gap is the largest float, since no
  // piece stands before it.
  const JoinedPiece whole{.offset = 0, .x = segment.x, .gap = std::numeric_limits<float>::max()};
  const JoinedPiece& piece = segment.joined.empty() ? whole : segment.joined.back();
  std::optional<std::string> token =
      number_token(std::string_view(segment.text).substr(piece.offset));
  if (!token) return std::nullopt;
  return TrailingNumber{std::move(*token), piece.offset, piece.x, piece.gap};
}

// The last segment's text must stay at the very end, as without_page_number counts back from
// there.
std::string joined(const Line& line) {
  std::string text;
  for (const Segment& segment : line.segments) {
    if (!text.empty()) text += ' ';
    text += segment.text;
  }
  return text;
}

// The views point into the caller's text, which must outlive them.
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
  // Just one word may remain between the numbers. "12 CONTINUED: (2) 12" loses 12 on the left,
  // then 12 and (2) on the right, leaving "CONTINUED:". A line of numbers alone leaves none and is
  // no mark.
  if (last - first != 1) return false;
  const std::string_view word = all[first];
  return word == "(MORE)" || word == "CONTINUED:" || word == "(CONTINUED)";
}

// The result has one entry for each line, at the same index.
std::vector<bool> page_furniture(std::span<const Line> lines) {
  std::vector<bool> furniture(lines.size());
  std::vector<std::string> head_or_foot(lines.size());
  Repeats repeats;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<Band> band = band_of(lines[i]);
    if (!band) continue;
    const std::string text = without_page_number(lines[i]);
    // Empty text means that the line held nothing but a page number.
    if (text.empty() || is_revision_head(text)) {
      furniture[i] = true;
      continue;
    }
    head_or_foot[i] = numbers_aside(text);
    repeats.add(*band, head_or_foot[i], lines[i]);
  }
  repeats.sort();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A non-empty head_or_foot entry is set only for a line within a band, so band_of has a value
    // to dereference here, and the key is known to `repeats`.
    furniture[i] = furniture[i] || is_continuation_mark(joined(lines[i])) ||
                   (!head_or_foot[i].empty() &&
                    repeats.repeated(*band_of(lines[i]), head_or_foot[i], lines[i]));
  }
  return furniture;
}

}  // namespace kelvo::parsers::pdf
