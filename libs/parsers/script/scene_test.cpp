/*
 * Checks the heading grammar and the scene builder through their public functions. The grammar
 * tests run tables of inputs, most of them through a builder with a single heading, so that the
 * stored scene fields are checked along with the parsing. The builder tests feed blocks in reading
 * order, call finish() once and inspect the finished script: its cast, page starts, revision
 * colours and lengths. The length test relies on printed_lines and on the page size, and asserts
 * the line counts it builds on first.
 */
#include "parsers/script/scene.hpp"

#include "core/rules/pagination.hpp"
#include "core/script/time_of_day.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::scene {
namespace {

// Leaves the other fields at their defaults, so the block has no page start of its own and can
// take a pending one.
ScriptBlock heading_block(std::string text) {
  return {.kind = BlockKind::Heading, .text = std::move(text)};
}
ScriptBlock of_kind(BlockKind kind, std::string text) {
  return {.kind = kind, .text = std::move(text)};
}

// finish() may only be called on an rvalue, hence the std::move. No length is stated, so the scene
// also goes through the line count.
Script one_heading(std::string text) {
  ScriptBuilder builder;
  builder.heading(heading_block(std::move(text)), std::nullopt, std::nullopt, std::nullopt);
  return std::move(builder).finish();
}

// Each row is checked on all three parsed values, because a wrong prefix also changes the
// location: "INT.1ST FLOOR - DAY" has no prefix, as a digit follows the dot, so "INT." stays in
// the location while the time is still found. "ROOFTOP - DAY/NIGHT" shows the opposite case, where
// the last segment is dropped although it gives no time.
TEST(HeadingGrammar, SplitsPrefixLocationAndTime) {
  struct Case {
    std::string_view heading;
    InteriorExterior int_ext;
    std::string_view location;
    TimeOfDay time;
  };
  const Case cases[] = {
      {"INT. HOUSE - DAY", InteriorExterior::Interior, "HOUSE", TimeOfDay::Day},
      {"int. house - day", InteriorExterior::Interior, "house", TimeOfDay::Day},
      {"INT./EXT. CAR - NIGHT", InteriorExterior::Both, "CAR", TimeOfDay::Night},
      {"I/E CAR - NIGHT", InteriorExterior::Both, "CAR", TimeOfDay::Night},
      {"EXT/INT. CAR - DUSK", InteriorExterior::Both, "CAR", TimeOfDay::Dusk},
      {"EST. CITY - DAWN", InteriorExterior::Exterior, "CITY", TimeOfDay::Dawn},
      {"EXT. STREET - NIGHT - RAIN", InteriorExterior::Exterior, "STREET", TimeOfDay::Night},
      // the last segment goes even when it names no time
      {"INT. HOUSE - KITCHEN", InteriorExterior::Interior, "HOUSE", TimeOfDay::Unspecified},
      {"INT. HOUSE - KITCHEN - CONTINUOUS", InteriorExterior::Interior, "HOUSE - KITCHEN",
       TimeOfDay::Unspecified},
      {"INT. HOUSE", InteriorExterior::Interior, "HOUSE", TimeOfDay::Unspecified},
      // a dotted prefix may run straight into the location; others may not
      {"INT.HOUSE - DAY", InteriorExterior::Interior, "HOUSE", TimeOfDay::Day},
      {"ext./int.porch - dusk", InteriorExterior::Both, "porch", TimeOfDay::Dusk},
      {"INT.1ST FLOOR - DAY", InteriorExterior::Unspecified, "INT.1ST FLOOR", TimeOfDay::Day},
      {"INTHOUSE - DAY", InteriorExterior::Unspecified, "INTHOUSE", TimeOfDay::Day},
      {"I/EHALL - DAY", InteriorExterior::Unspecified, "I/EHALL", TimeOfDay::Day},
      {"INT.", InteriorExterior::Unspecified, "INT.", TimeOfDay::Unspecified},
      {"EXT. BEACH \u2013 SUNSET (1985)", InteriorExterior::Exterior, "BEACH", TimeOfDay::Dusk},
      {"EXT. BEACH\u2014DAY", InteriorExterior::Exterior, "BEACH\u2014DAY", TimeOfDay::Unspecified},
      {"EXT. PIER \u2014 MAGIC HOUR", InteriorExterior::Exterior, "PIER", TimeOfDay::MagicHour},
      // the hyphen form is used wherever the en dash stands
      {"INT. A - B \u2013 DAY", InteriorExterior::Interior, "A", TimeOfDay::Unspecified},
      // the location is not trimmed
      {"INT. HOUSE  - DAY", InteriorExterior::Interior, "HOUSE ", TimeOfDay::Day},
      {"INT.\u00A0HALL - LATE NIGHT", InteriorExterior::Interior, "HALL", TimeOfDay::Night},
      {"INT\tOFFICE - Afternoon", InteriorExterior::Interior, "OFFICE", TimeOfDay::Day},
      {"ROOFTOP - DAY/NIGHT", InteriorExterior::Unspecified, "ROOFTOP", TimeOfDay::Unspecified},
  };
  for (const Case& c : cases) {
    const Script script = one_heading(std::string(c.heading));
    // An assertion, not an expectation, since scenes[0] is read right after it.
    ASSERT_EQ(script.scenes.size(), 1u) << c.heading;
    const ScriptScene& scene = script.scenes[0];
    EXPECT_EQ(scene.int_ext, c.int_ext) << c.heading;
    EXPECT_EQ(scene.location, c.location) << c.heading;
    EXPECT_EQ(scene.time_of_day, c.time) << c.heading;
    // The heading keeps its full text and case, whatever was split off for the other fields.
    EXPECT_EQ(scene.heading, c.heading);
  }
}

// " (DAY)" is cut at its very start, which leaves an empty token and no time. "DAY/NIGHT" and
// "DAYS" contain a known word but aren't equal to one, so a change to prefix or substring matching
// would fail here.
TEST(HeadingGrammar, TimeTokensAreWholeAfterCuttingTheParenthesis) {
  struct Case {
    std::string_view token;
    TimeOfDay time;
  };
  const Case cases[] = {
      {"SUNSET (1985)", TimeOfDay::Dusk}, {"Day", TimeOfDay::Day},
      {"  night  ", TimeOfDay::Night},    {"golden hour", TimeOfDay::MagicHour},
      {"SUNRISE", TimeOfDay::Dawn},       {"CONTINUOUS", TimeOfDay::Unspecified},
      {"LATER", TimeOfDay::Unspecified},  {"DAY/NIGHT", TimeOfDay::Unspecified},
      {"", TimeOfDay::Unspecified},       {" (DAY)", TimeOfDay::Unspecified},
      {"DAYS", TimeOfDay::Unspecified},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_time_token(c.token), c.time) << c.token;
  // The words every export writes read back as their time.
  for (const TimeOfDayWord& entry : time_of_day_words) {
    EXPECT_EQ(parse_time_token(entry.word), entry.time) << entry.word;
  }
}

// The digits in "12 OMITTED" stop the trimming from the left, so a scene number left in the text
// prevents the match. "OMITTED SCENE" fails because only the ends are trimmed, and the empty
// string because nothing remains to compare.
TEST(HeadingGrammar, OmittedIgnoresOnlySurroundingNonAlphanumerics) {
  struct Case {
    std::string_view text;
    bool omitted;
  };
  const Case cases[] = {
      {"OMITTED", true},     {"* OMITTED *", true},    {"omitted.", true},
      {"12 OMITTED", false}, {"OMITTED SCENE", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_omitted_heading(c.text), c.omitted) << c.text;
}

// "GHOST" appears only in the omitted scene and must stay out of the cast, though its scene
// remains in the script. In the second scene three cues reduce to "NURSE" and count once, the
// sharp s becomes "SS" in upper case, and " (O.S.)" has no name before its parenthesis and adds
// nothing.
TEST(ScriptBuilder, OmittedSceneAddsNoCast) {
  ScriptBuilder builder;
  builder.heading(heading_block("OMITTED"), "4", std::nullopt, std::nullopt);
  builder.block(of_kind(BlockKind::Character, "GHOST"), std::nullopt);
  builder.heading(heading_block("INT. HALL - DAY"), std::nullopt, std::nullopt, std::nullopt);
  builder.block(of_kind(BlockKind::Character, "NURSE"), std::nullopt);
  builder.block(of_kind(BlockKind::Dialogue, "Hello."), std::nullopt);
  builder.block(of_kind(BlockKind::Character, "Nurse (CONT'D)"), std::nullopt);
  builder.block(of_kind(BlockKind::Character, "NURSE (V.O.)"), std::nullopt);
  builder.block(of_kind(BlockKind::Character, "stra\u00DFe"), std::nullopt);
  builder.block(of_kind(BlockKind::Character, " (O.S.)"), std::nullopt);
  const Script script = std::move(builder).finish();
  ASSERT_EQ(script.scenes.size(), 2u);
  EXPECT_TRUE(script.scenes[0].omitted);
  EXPECT_EQ(script.scenes[0].number, "4");
  EXPECT_FALSE(script.scenes[1].omitted);
  EXPECT_EQ(script.cast, (std::vector<std::string>{"NURSE", "STRASSE"}));
}

// Follows one pending page start through each way it can end: replaced by a later write, given to
// a block, discarded in favour of the block's own, and dropped by finish().
TEST(ScriptBuilder, DropsBlocksBeforeTheFirstHeadingButKeepsTheirPageStart) {
  ScriptBuilder builder;
  builder.pending_page_start = page_start::Source{"i"};
  builder.block(of_kind(BlockKind::Action, "Title page"), "Blue");
  // Overwrites the "i" that the dropped block left waiting, so the heading receives this break.
  builder.pending_page_start = page_start::Break{};
  builder.heading(heading_block("INT. A - DAY"), std::nullopt, std::nullopt, std::nullopt);
  // Used up by the next block although that block keeps its own "7"; the block after it therefore
  // has no page start.
  builder.pending_page_start = page_start::Break{};
  ScriptBlock own = of_kind(BlockKind::Action, "Own page start");
  own.page_start = page_start::Source{"7"};
  builder.block(own, std::nullopt);
  builder.block(of_kind(BlockKind::Action, "None"), std::nullopt);
  builder.pending_page_start = page_start::Break{};  // dropped at the end
  const Script script = std::move(builder).finish();
  ASSERT_EQ(script.scenes.size(), 1u);
  const std::vector<ScriptBlock>& blocks = script.scenes[0].blocks;
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].page_start, ScriptPageStart{page_start::Break{}});
  EXPECT_EQ(blocks[1].page_start, ScriptPageStart{page_start::Source{"7"}});  // own one wins
  EXPECT_EQ(blocks[2].page_start, std::nullopt);             // the pending one was used up
  EXPECT_EQ(script.scenes[0].revision_color, std::nullopt);  // the dropped block's colour
}

// In the first scene the heading's "Pink" holds against a later "Blue". In the second neither the
// heading nor the first block has a colour, so "Blue" fills the gap and "Green" comes too late.
TEST(ScriptBuilder, SceneColourIsTheHeadingsElseTheFirstColouredBlocks) {
  ScriptBuilder builder;
  builder.heading(heading_block("INT. A - DAY"), std::nullopt, "Pink", std::nullopt);
  builder.block(of_kind(BlockKind::Action, "x"), "Blue");
  builder.heading(heading_block("INT. B - DAY"), std::nullopt, std::nullopt, std::nullopt);
  builder.block(of_kind(BlockKind::Action, "x"), std::nullopt);
  builder.block(of_kind(BlockKind::Action, "y"), "Blue");
  builder.block(of_kind(BlockKind::Action, "z"), "Green");
  const Script script = std::move(builder).finish();
  EXPECT_EQ(script.scenes[0].revision_color, "Pink");
  EXPECT_EQ(script.scenes[1].revision_color, "Blue");
}

// Action lines of 40 characters wrap to one printed line each on a
// 55-line page; the heading and the first action block carry a blank line.
TEST(ScriptBuilder, LengthIsPrintedLinesInEighthsUnlessStated) {
  // The expected lengths below assume these line counts; if pagination changes, the test stops
  // here instead of failing on every row.
  const ScriptBlock probe = of_kind(BlockKind::Action, "x");
  ASSERT_EQ(printed_lines(probe), 2u);  // one line and the blank line before it
  ASSERT_EQ(printed_lines(heading_block("INT. A - DAY")), 2u);
  struct Case {
    // Includes the blank line before the block, so it must be 0 for no block or at least 2. The
    // heading adds two more lines: 9 here makes 11 in the scene.
    std::uint32_t extra_lines;  // lines of one action block after the heading
    std::optional<PageLength> stated;
    PageLength length;
  };
  const Case cases[] = {
      {0, std::nullopt, {1, false}},   // 2 lines: rounds to 0, raised to 1
      {8, std::nullopt, {1, false}},   // 10 lines: (80 + 27) / 55 = 1
      {9, std::nullopt, {2, false}},   // 11 lines: (88 + 27) / 55 = 2
      {53, std::nullopt, {8, false}},  // 55 lines: (440 + 27) / 55 = 8
      {9, PageLength{11, false}, {11, false}},
      {9, PageLength{3, true}, {3, true}},  // stated lengths are kept as they are
  };
  for (const Case& c : cases) {
    ScriptBuilder builder;
    builder.heading(heading_block("INT. A - DAY"), std::nullopt, std::nullopt, c.stated);
    if (c.extra_lines > 0) {
      std::string text = "x";
      // Starts at 2 because the first "x" and the blank line are already two printed lines. For 9
      // the loop runs seven times, giving eight lines of text and one blank.
      for (std::uint32_t i = 2; i < c.extra_lines; ++i) text += "\nx";
      builder.block(of_kind(BlockKind::Action, text), std::nullopt);
    }
    const Script script = std::move(builder).finish();
    EXPECT_EQ(script.scenes[0].length, c.length) << c.extra_lines << " lines after the heading";
  }
}

// The leading space in the first cue is trimmed after the cut. A cue that is only an extension has
// no name, and a dialogue block yields none even if its text looks like one.
TEST(CharacterName, IsTheCueBeforeItsExtension) {
  EXPECT_EQ(character_name(of_kind(BlockKind::Character, " Nurse (V.O.)")), "NURSE");
  EXPECT_EQ(character_name(of_kind(BlockKind::Character, "(V.O.)")), std::nullopt);
  EXPECT_EQ(character_name(of_kind(BlockKind::Dialogue, "NURSE")), std::nullopt);
}

}  // namespace
}  // namespace kelvo::parsers::scene
