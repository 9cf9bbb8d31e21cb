/*
 * Checks the Fountain reader and its hide function on short literal texts. The first test runs a
 * table of texts through parse and compares a compact outline of each script, which covers the
 * line rules and their order. The others look at leading byte order marks, at the fields the
 * builder fills in, and at hide on its own. Most table texts open with a heading because content
 * before the first one does not reach the outline, as the last case shows.
 */
#include "parsers/script/fountain.hpp"

#include "parsers/testing/script.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::parsers::fountain {
namespace {

using testing::outline;

// A line may fit several rules, so many cases come in pairs that differ in one condition, such as
// a blank line before, the line after, or the letter case.
TEST(FountainReader, ReadsEachLineByTheFirstRuleThatApplies) {
  struct Case {
    std::string_view name;
    std::string_view text;
    // Expected result in short form: H heading, with "#12" for its number, A action, C cue, P
    // parenthetical, D dialogue, T transition, L lyrics. " | " parts blocks, " / " parts scenes,
    // and "=" in front marks a block that starts a page.
    std::string_view outline;
  };
  const Case cases[] = {
      {"title page dropped, numbered heading", "Title: X\nAuthor: Y\n\nINT. HOUSE - DAY #12#\n",
       "H#12:INT. HOUSE - DAY"},
      {"empty number marks stay in the heading", "INT. HOUSE - DAY ##\n", "H:INT. HOUSE - DAY ##"},
      {"forced heading", ".FLASHBACK\nAction.", "H:FLASHBACK | A:Action."},
      {"dots are not headings", "INT. A - DAY\n\n...\n.\n", "H:INT. A - DAY | A:...\n."},
      {"omitted heading needs a number", "\nOMITTED #7#\n\nOMITTED\n\n", "H#7:OMITTED | A:OMITTED"},
      {"omitted without number is action", "INT. A - DAY\n\nOMITTED\n\n",
       "H:INT. A - DAY | A:OMITTED"},
      {"heading after action without a blank line is action",
       "INT. A - DAY\n\nShe runs.\nINT. HOUSE - DAY\n",
       "H:INT. A - DAY | A:She runs.\nINT. HOUSE - DAY"},
      {"cue, parenthetical and joined dialogue", "INT. A - DAY\n\nNURSE\n(quietly)\nOne.\nTwo.\n",
       "H:INT. A - DAY | C:NURSE | P:(quietly) | D:One.\nTwo."},
      {"cue followed by a blank line is action", "INT. A - DAY\n\nNURSE\n\n",
       "H:INT. A - DAY | A:NURSE"},
      {"cue followed by a heading is action", "INT. A - DAY\n\nNURSE\nEXT. STREET - DAY\n",
       "H:INT. A - DAY | A:NURSE\nEXT. STREET - DAY"},
      {"cue extensions and the dual mark", "INT. A - DAY\n\nNURSE (V.O.) ^\nHi.\n",
       "H:INT. A - DAY | C:NURSE (V.O.) | D:Hi."},
      {"mixed case is no cue", "INT. A - DAY\n\nNurse\nHi.\n", "H:INT. A - DAY | A:Nurse\nHi."},
      {"digits alone are no cue", "INT. A - DAY\n\n123\nHi.\n", "H:INT. A - DAY | A:123\nHi."},
      {"forced cue", "INT. A - DAY\n\n@McCLANE\nYippee.\n",
       "H:INT. A - DAY | C:McCLANE | D:Yippee."},
      {"transitions", "INT. A - DAY\n\nCUT TO:\n\nCut to:\n\n> FADE OUT\n",
       "H:INT. A - DAY | T:CUT TO: | A:Cut to: | T:FADE OUT"},
      {"centred text", "INT. A - DAY\n\n> THE END <\n", "H:INT. A - DAY | A:THE END"},
      {"forced action keeps case", "INT. A - DAY\n\n!NURSE\nHi.\n",
       "H:INT. A - DAY | A:NURSE\nHi."},
      {"lyrics join", "INT. A - DAY\n\n~Some lyric\n~another\n",
       "H:INT. A - DAY | L:Some lyric\nanother"},
      {"page break on the next block", "INT. A - DAY\n\nOne.\n===\nTwo.\n=====\n\nEXT. B - DAY\n",
       "H:INT. A - DAY | A:One. | =A:Two. / =H:EXT. B - DAY"},
      {"short page break only ends the block", "INT. A - DAY\n\nOne.\n==\nTwo.\n",
       "H:INT. A - DAY | A:One. | A:Two."},
      {"sections and synopses dropped", "INT. A - DAY\n\n# Act One\n= A synopsis\nNURSE\nHi.\n",
       "H:INT. A - DAY | C:NURSE | D:Hi."},
      {"boneyard lines leave blank lines", "INT. A - DAY\n\nOne.\n/*\ncut\n*/\nTwo.\n",
       "H:INT. A - DAY | A:One. | A:Two."},
      {"boneyard inside a line", "INT. A - DAY\n\nLine one /* cut */ line two\n",
       "H:INT. A - DAY | A:Line one  line two"},
      {"note inside a line", "INT. A - DAY\n\nShe [[note]]runs.\n", "H:INT. A - DAY | A:She runs."},
      {"unclosed note stays", "INT. A - DAY\n\n[[unclosed\n", "H:INT. A - DAY | A:[[unclosed"},
      {"two spaces continue dialogue", "INT. A - DAY\n\nNURSE\nOne.\n  \nTwo.\n",
       "H:INT. A - DAY | C:NURSE | D:One.\n  \nTwo."},
      {"three spaces end dialogue", "INT. A - DAY\n\nNURSE\nOne.\n   \nTwo.\n",
       "H:INT. A - DAY | C:NURSE | D:One. | A:Two."},
      {"a tab and spaces end dialogue", "INT. A - DAY\n\nNURSE\nOne.\n \t \nTwo.\n",
       "H:INT. A - DAY | C:NURSE | D:One. | A:Two."},
      {"three spaces leave a cue at the end", "INT. A - DAY\n\nNURSE\n   \nHi.\n",
       "H:INT. A - DAY | A:NURSE | A:Hi."},
      {"a dot line under a cue is dialogue", "INT. A - DAY\n\nNURSE\n.38 special, it says.\n",
       "H:INT. A - DAY | C:NURSE | D:.38 special, it says."},
      {"a dot line after action is action", "INT. A - DAY\n\nShe reads.\n.38 special.\n",
       "H:INT. A - DAY | A:She reads.\n.38 special."},
      {"a forced heading after a blank line", "INT. A - DAY\n\nShe reads.\n\n.FLASHBACK\n",
       "H:INT. A - DAY | A:She reads. / H:FLASHBACK"},
      {"a dotted prefix against the location", "INT.HOUSE - DAY #4#\n\nEXT.GARDEN - NIGHT\n",
       "H#4:INT.HOUSE - DAY / H:EXT.GARDEN - NIGHT"},
      {"spaces line outside dialogue is blank", "INT. A - DAY\n\nOne.\n  \nTwo.\n",
       "H:INT. A - DAY | A:One. | A:Two."},
      {"a bare bang leaves nothing", "INT. A - DAY\n\n!\n", "H:INT. A - DAY"},
      {"CR LF line ends", "INT. A - DAY\r\n\r\nNURSE\r\nHi.\r\n",
       "H:INT. A - DAY | C:NURSE | D:Hi."},
      {"lone CR line ends", "INT. A - DAY\r\rNURSE\rHi.\r\rEXT. B - NIGHT\r",
       "H:INT. A - DAY | C:NURSE | D:Hi. / H:EXT. B - NIGHT"},
      {"boneyard over lone CRs keeps the lines apart", "INT. A - DAY\r\rOne.\r/*\rcut\r*/\rTwo.",
       "H:INT. A - DAY | A:One. | A:Two."},
      {"nothing but a title page", "Title: X\n\nSome words.\n", ""},
  };
  // One assertion serves the whole table, so the name in the message tells which case failed; the
  // remaining cases still run.
  for (const Case& c : cases) EXPECT_EQ(outline(parse(c.text)), c.outline) << c.name;
}

TEST(FountainReader, SkipsEveryLeadingByteOrderMark) {
  const std::string text = "INT. A - DAY\n\nNURSE\nHi.\n";
  // Two marks in a row need the loop in parse rather than one removal. The joined string is a
  // temporary that lives until the end of the full expression, long enough for the view parse
  // takes.
  EXPECT_EQ(parse("\xEF\xBB\xBF\xEF\xBB\xBF" + text), parse(text));
}

// NURSE speaks twice, the second time with an extension, and must be listed once; the names stand
// in the order of their first cue.
TEST(FountainReader, FillsSceneFieldsAndCastThroughTheBuilder) {
  const Script script =
      parse("EXT. STREET - NIGHT #3#\n\nNURSE\nHi.\n\nNURSE (CONT'D)\nAgain.\n\nBOB\nNo.\n");
  // Stops the test here on a wrong count, since indexing an empty vector below would be undefined.
  ASSERT_EQ(script.scenes.size(), 1u);
  const ScriptScene& scene = script.scenes[0];
  EXPECT_EQ(scene.number, "3");
  EXPECT_EQ(scene.int_ext, InteriorExterior::Exterior);
  EXPECT_EQ(scene.location, "STREET");
  EXPECT_EQ(scene.time_of_day, TimeOfDay::Night);
  EXPECT_EQ(scene.revision_color, std::nullopt);
  EXPECT_EQ(script.cast, (std::vector<std::string>{"NURSE", "BOB"}));
}

// The line feeds left behind keep the text before and after a hidden stretch on separate lines.
TEST(FountainHide, KeepsLineEndsOfTheHiddenStretch) {
  struct Case {
    std::string_view text, hidden;
  };
  // In the first case the stretch holds one LF and one CR LF, two line ends, so two line feeds
  // remain. In the third the second opener has no closer and is copied with the rest of the text.
  const Case cases[] = {
      {"a/*x\ny\r\nz*/b", "a\n\nb"},
      {"a/*/b", "a/*/b"},  // the closer must follow the opener
      {"a/*x*/b/*y", "ab/*y"},
      {"/*a/*b*/c*/", "c*/"},  // no nesting
  };
  for (const Case& c : cases) EXPECT_EQ(hide(c.text, "/*", "*/"), c.hidden) << c.text;
}

}  // namespace
}  // namespace kelvo::parsers::fountain
