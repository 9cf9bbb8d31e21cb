/*
 * Checks how the characters around a word are classified and when an anchor may move from old
 * blocks to new ones. Both tests walk a table of cases in one loop and stream the text or the case
 * name into a failure. Two small builders make blocks that differ in kind and text, and a
 * relocated span is compared as a string, so a found place and a miss share one expected column.
 */
#include "core/rules/anchors.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

ScriptBlock action(std::string text) {
  return {.kind = BlockKind::Action, .text = std::move(text)};
}
ScriptBlock dialogue(std::string text) {
  return {.kind = BlockKind::Dialogue, .text = std::move(text)};
}

// Gives the block, then the start and the exclusive end, as in "1 5-8"; an empty optional becomes
// "none".
std::string shown(const std::optional<ScriptSpan>& span) {
  return span ? fmt::format("{} {}-{}", span->block, span->start, span->end) : "none";
}

TEST(WordContext, LooksAtTheCharacterEitherSide) {
  struct Case {
    std::string_view text;
    std::size_t start, end;
    WordContext context;
  };
  // These offsets are bytes, unlike those of an anchor. U+00E9 takes two bytes in UTF-8, so the
  // word after it spans 2 to 5; U+2014 takes three, so there it spans 3 to 6.
  const Case cases[] = {
      {"a cat.", 2, 5, {false, false}},
      {"xcaty", 1, 4, {true, true}},
      {"cat", 0, 3, {false, false}},              // both ends of the text
      {"\u00E9cat", 2, 5, {true, false}},         // Alphabetic
      {"cat\u00BD", 0, 3, {false, true}},         // other number
      {"\u216Bcat", 3, 6, {true, false}},         // letter number
      {"cat\u0663", 0, 3, {false, true}},         // Arabic-Indic digit
      {"\u2014cat\u00A0", 3, 6, {false, false}},  // dash and no-break space
      {"9cat_", 1, 4, {true, false}},             // the underscore is not alphanumeric
  };
  for (const Case& c : cases) {
    EXPECT_EQ(word_context(c.text, c.start, c.end), c.context) << c.text;
  }
}

TEST(AnchorRelocation, MovesOnlyToOneUnambiguousPlace) {
  struct Case {
    std::string_view name;
    ScriptSpan anchor;
    std::vector<ScriptBlock> old_blocks, new_blocks;
    std::string_view outcome;
  };
  // In "concatenate the cat" the letters "cat" occur at 3-6 and 16-19, but only the second has no
  // alphanumeric neighbour, as in "the cat sat", so one candidate is left. In "a-a-a" the
  // stretches 0-3 and 2-5 both match, which makes two. "Bob" in the last accented text starts at
  // character 5 but at byte 6.
  const Case cases[] = {
      {"block beyond the old blocks",
       {2, 0, 3},
       {action("Bob"), action("Bob")},
       {action("Bob"), action("Bob"), action("Bob"), action("Bob")},
       "none"},
      {"unchanged block keeps the anchor without reading its range",
       {1, 9, 2},
       {action("x"), action("Bob")},
       {action("y"), action("Bob")},
       "1 9-2"},
      {"a changed kind is searched in blocks of the old kind",
       {0, 0, 3},
       {action("Bob enters")},
       {dialogue("Bob enters"), action("Then Bob sits")},
       "1 5-8"},
      {"only blocks of the old kind",
       {0, 0, 3},
       {action("Bob enters")},
       {dialogue("Bob enters")},
       "none"},
      {"twice is ambiguous", {0, 0, 3}, {action("Bob waits")}, {action("Bob and Bob")}, "none"},
      {"twice across blocks is ambiguous",
       {0, 0, 3},
       {action("Bob waits")},
       {action("Bob"), action("then Bob")},
       "none"},
      {"once in another block",
       {0, 0, 3},
       {action("Bob waits")},
       {action("Nobody"), action("Enter Bob.")},
       "1 6-9"},
      {"a whole word skips the inside of a longer one",
       {0, 4, 7},
       {action("the cat sat")},
       {action("concatenate the cat")},
       "0 16-19"},
      {"a whole word never lands inside one",
       {0, 4, 7},
       {action("the cat sat")},
       {action("concatenate")},
       "none"},
      {"part of a word moves to part of a word",
       {0, 3, 6},
       {action("concatenate")},
       {action("a cat"), action("recatalogue")},
       "1 2-5"},
      {"overlapping occurrences both count", {0, 0, 3}, {action("a-a")}, {action("a-a-a")}, "none"},
      {"an empty range", {0, 1, 1}, {action("Bob")}, {action("Bob!")}, "none"},
      {"a range beyond the text", {0, 0, 4}, {action("Bob")}, {action("Bob!")}, "none"},
      {"characters, not bytes",
       {0, 5, 8},
       {action("caf\u00E9 Bob")},
       {action("Voil\u00E0, Bob")},
       "0 7-10"},
      {"from plain ASCII into accented text",
       {0, 4, 7},
       {action("the Bob")},
       {action("caf\u00E9 Bob")},
       "0 5-8"},
      {"case matters", {0, 0, 3}, {action("Bob waits")}, {action("BOB waits")}, "none"},
  };
  for (const Case& c : cases) {
    // The relocation views the case's vectors through spans; they live in the table, so they
    // outlast this temporary.
    EXPECT_EQ(shown(Relocation(c.old_blocks, c.new_blocks)(c.anchor)), c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace kelvo
