/*
 * Merges each run of right-to-left items in a line into one item with its text in typed order.
 * in_typed_order walks the line once: an item whose first directed letter is not right-to-left is
 * copied as it stands, while one whose first is starts a run. run_end then finds where that run
 * stops, typed_run merges it, and the walk resumes just past it, so no item is taken twice.
 */
#include "parsers/script/pdf_bidi.hpp"

#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/pdf_marks.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::parsers::pdf {
namespace {

enum class Direction : std::uint8_t { LeftToRight, RightToLeft, Neutral };

// The direction of the first letter with one.
Direction direction_of(std::string_view text) {
  // Digits and punctuation have classes of their own and are passed over: the V decides "(V.O.)",
  // while "12" or an empty text ends as Neutral.
  for (std::size_t at = 0; at < text.size();) {
    const text::Decoded d = text::decode_at(text, at);
    at += d.length;
    switch (u_charDirection(static_cast<UChar32>(d.character))) {
      case U_LEFT_TO_RIGHT:
        return Direction::LeftToRight;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        return Direction::RightToLeft;
      default:
        break;
    }
  }
  return Direction::Neutral;
}

std::string reversed_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t end = text.size(); end > 0;) {
    const std::size_t start = text::previous_character_start(text, end);
    out.append(text.substr(start, end - start));
    end = start;
  }
  return out;
}

// The end of the run of right-to-left words that starts at `first`: past
// its last right-to-left word.
std::size_t run_end(std::span<const TextItem* const> line, std::size_t first, float join_gap) {
  std::size_t end = first + 1;
  for (std::size_t next = first + 1; next < line.size(); ++next) {
    const TextItem& before = *line[next - 1];
    if (line[next]->x - (before.x + before.width) > join_gap) break;
    const Direction direction = direction_of(line[next]->text);
    if (direction == Direction::LeftToRight) break;
    // A neutral item joins the run only once a right-to-left word follows it. For Hebrew, "·",
    // Hebrew from index 0, `end` goes 1, 1, 3; punctuation after the last such word stays outside.
    if (direction == Direction::RightToLeft) end = next + 1;
  }
  return end;
}

TextItem typed_run(std::span<const TextItem* const> run) {
  TextItem merged = *run.front();
  merged.text.clear();
  float right = merged.x + merged.width;
  for (std::size_t i = run.size(); i-- > 0;) {
    const TextItem& word = *run[i];
    right = std::max(right, word.x + word.width);
    // run_end stops at left-to-right items, so the unreversed ones here are neutral, and "12"
    // keeps the order of its digits.
    merged.text += direction_of(word.text) == Direction::RightToLeft
                       ? reversed_characters(word.text)
                       : word.text;
    if (i > 0 && word.x - (run[i - 1]->x + run[i - 1]->width) > line_tolerance) merged.text += ' ';
  }
  merged.width = right - merged.x;
  return merged;
}

}  // namespace

std::vector<TextItem> in_typed_order(std::span<const TextItem* const> line, float join_gap) {
  std::vector<TextItem> out;
  out.reserve(line.size());
  for (std::size_t first = 0; first < line.size();) {
    if (direction_of(line[first]->text) != Direction::RightToLeft) {
      out.push_back(*line[first++]);
      continue;
    }
    const std::size_t end = run_end(line, first, join_gap);
    out.push_back(typed_run(line.subspan(first, end - first)));
    first = end;
  }
  return out;
}

}  // namespace kelvo::parsers::pdf
