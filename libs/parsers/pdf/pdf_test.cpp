/*
 * Checks the PDF screenplay reader from its text helpers up to whole files. The first tests call
 * layout, heading_prefix, is_omitted, uppercase and line_height directly with made-up items or
 * strings. The reader tests describe pages as text at given points, turn them into PDF bytes with
 * pdf_document, parse those bytes and compare the script's outline, its fields or its error.
 * Columns and rows are plain numbers in points, so a case's meaning lies in the distances between
 * its texts. No test leaves state behind for another, and a table's case name is printed on
 * failure.
 */
#include "parsers/pdf/pdf.hpp"

#include "parsers/testing/script.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::pdf {
namespace {

using testing::outline;
using testing::pdf_document;
using testing::PdfPage;
using testing::PdfText;

// Screenplay columns: headings and action at 108, dialogue 72 further in,
// cues 144, transitions 324; lines 12 points apart from the top.
constexpr double margin = 108;
// One inch below the top edge of a 792 point page, where the body's first line stands. Texts at
// 756 are therefore in the page's head, 36 points above it.
constexpr double top = 720;
// Counts down the page, as PDF y grows upwards: row(0) is 720 and row(2) is 696. Neighbouring rows
// read as one paragraph, while a step of two leaves a blank line and starts a new block, so
// changing a row number in a case can change the expected outline.
double row(int n) { return top - 12 * n; }

// Goes through the real PDF bytes rather than handing items to the reader. EXPECT_TRUE does not
// stop the test, so a failed parse is reported with its own sentence and an empty Script goes
// back, which lets the remaining cases of a table run. The message is built only on failure, so
// error() is not touched on a script that was read.
Script read(const std::vector<PdfPage>& pages) {
  const auto script = parse(pdf_document(pages));
  EXPECT_TRUE(script) << to_string(script.error());
  return script ? *script : Script{};
}

// Writes layout's result as one string, " / " between lines and " | " between segments, so that a
// case can state both groupings at once: "a | b / c" is two lines, the first with two segments.
std::string lines_outline(const std::vector<TextItem>& items) {
  std::string out;
  for (const Line& line : layout(items)) {
    if (!out.empty()) out += " / ";
    for (std::size_t i = 0; i < line.segments.size(); ++i) {
      if (i > 0) out += " | ";
      out += line.segments[i].text;
    }
  }
  return out;
}

// Puts the item on page 0, so items of one case can share a line whenever their y values allow it.
// The width matters as much as x: the gap to the next item is its x less this item's x + width.
TextItem item(std::string text, float x, float width, float y = 700, float rotation = 0) {
  return {.text = std::move(text),
          .page = 0,
          .x = x,
          .width = width,
          .rotation = rotation,
          .line_y = y};
}

// Covers how gaps decide the grouping and which items are left out before any screenplay rule
// applies. Widths are given by hand here, so the gaps are exact and do not depend on a font.
TEST(PdfLayout, JoinsPiecesIntoLinesAndSegments) {
  struct Case {
    std::string_view name;
    std::vector<TextItem> items;
    std::string_view lines;
  };
  // "Hel" ends at 118, so the next piece at 119, 123 or 143 leaves a gap of 1, 5 or 25 points:
  // joined, joined with a space, or a new segment. For the line tolerance, 698 is 2 points from
  // the first item's 700 and stays, while 697 is 3 points from it and starts a line although it is
  // only 1 from its neighbour. An asterisk goes at 500 and stays at 300. Text tilted by 2 degrees
  // either way (358 is -2) is kept, by 4 degrees it is not.
  const Case cases[] = {
      {"text printed twice", {item("HELLO", 100, 30), item("HELLO", 100.5F, 30)}, "HELLO"},
      {"small gap joins without a space", {item("Hel", 100, 18), item("lo", 119, 12)}, "Hello"},
      {"wider gap joins with a space", {item("Hel", 100, 18), item("lo", 123, 12)}, "Hel lo"},
      {"wide gap starts a segment", {item("Hel", 100, 18), item("lo", 143, 12)}, "Hel | lo"},
      {"no second space", {item("Hel ", 100, 24), item("lo", 130, 12)}, "Hel lo"},
      {"margin asterisk dropped", {item("Text", 100, 24), item("*", 500, 6)}, "Text"},
      {"asterisk in the text kept", {item("Text", 100, 24), item("*", 300, 6)}, "Text | *"},
      {"line tolerance from the first item",
       {item("a", 100, 6, 700), item("b", 200, 6, 698), item("c", 300, 6, 697)},
       "a | b / c"},
      {"sorted by x within a line",
       {item("right", 300, 30, 699), item("left", 100, 24, 700)},
       "left | right"},
      {"turned text is ignored",
       {item("up", 100, 12, 700, 90), item("tilt", 100, 24, 650, 2),
        item("tilt", 100, 24, 600, 358), item("side", 100, 24, 550, 4)},
       "tilt / tilt"},
  };
  // EXPECT_EQ rather than ASSERT_EQ, so one wrong case does not hide the results of those after
  // it.
  for (const Case& c : cases) EXPECT_EQ(lines_outline(c.items), c.lines) << c.name;
}

// The number comes off only where what follows is a heading or OMITTED. "12 HOUSE" and a bare "12"
// come back whole with no number, because an action line may well begin with a figure.
TEST(PdfHeadingPrefix, TakesALeadingSceneNumber) {
  struct Case {
    std::string_view text;
    std::string_view rest;
    std::optional<std::string> number;
  };
  // A full stop after the number goes with it, so "12. EXT. ROAD" gives "12" and not "12.", while
  // inner hyphens stay part of the number. A refused prefix such as "-12" must leave the text
  // untouched, not half stripped.
  const Case cases[] = {
      {"12A INT. HOUSE - DAY", "INT. HOUSE - DAY", "12A"},
      {"12. EXT. ROAD", "EXT. ROAD", "12"},
      {"14 OMITTED", "OMITTED", "14"},
      {"12-A INT. HOUSE", "INT. HOUSE", "12-A"},
      {"I-1-A. INT. HOUSE", "INT. HOUSE", "I-1-A"},
      {"-12 INT. HOUSE", "-12 INT. HOUSE", std::nullopt},
      {"ONE INT. HOUSE", "ONE INT. HOUSE", std::nullopt},
      {"123456789 INT. HOUSE", "123456789 INT. HOUSE", std::nullopt},
      {"12 HOUSE", "12 HOUSE", std::nullopt},
      {"12", "12", std::nullopt},
  };
  // Both halves of the result are checked, since a number found but left in the text, or cut from
  // the text but not returned, would each pass a check of the other half alone.
  for (const Case& c : cases) {
    const NumberedText numbered = heading_prefix(c.text);
    EXPECT_EQ(numbered.text, c.rest) << c.text;
    EXPECT_EQ(numbered.number, c.number) << c.text;
  }
}

// is_omitted looks past scene numbers, asterisks and letter case, but any further word makes the
// line ordinary. uppercase needs at least one letter, so "123" is false; it knows letters beyond
// ASCII, and one lower-case letter is enough to fail it, even inside brackets as in "(cont'd)".
TEST(PdfTextTests, OmittedAndUppercase) {
  EXPECT_TRUE(is_omitted("12 OMITTED 12"));
  EXPECT_TRUE(is_omitted("*Omitted*"));
  EXPECT_FALSE(is_omitted("OMITTED SCENE"));
  EXPECT_FALSE(is_omitted("12"));
  EXPECT_TRUE(uppercase("NURSE (V.O.)"));
  EXPECT_TRUE(uppercase("\u00C9MILE"));
  EXPECT_FALSE(uppercase("NURSE (cont'd)"));
  EXPECT_FALSE(uppercase("123"));
}

TEST(PdfLineHeight, IsTheUpperMedianOfPlausibleGaps) {
  // Builds one single-segment line for each y, from the top of page 0 down, so the gaps between
  // neighbours are the only thing line_height has to go on.
  const auto lines_at = [](std::vector<float> ys) {
    std::vector<Line> lines;
    for (const float y : ys) lines.push_back({.segments = {{"x", 0, 1}}, .page = 0, .y = y});
    return lines;
  };
  // Sorted, the gaps are 10, 12 and 14 and the middle one is taken. With an even count the larger
  // of the two middle gaps wins, and gaps of 100 are all left out, which leaves the fallback of
  // 12. Whole numbers are held exactly in a float, so plain equality will do.
  EXPECT_EQ(line_height(lines_at({700, 688, 674, 664})), 12);  // 12, 14, 10: the middle one
  EXPECT_EQ(line_height(lines_at({700, 690, 676})), 14);       // 10, 14: the upper
  EXPECT_EQ(line_height(lines_at({700, 600, 500})), 12);       // nothing in 8..16
}

// One page of a screenplay: every rule of the line classes in reading order.
TEST(PdfReader, ReadsAScreenplayPage) {
  // The first heading fixes two things for the rest of the script: where reading begins, as the
  // lines above it are dropped, and the column later headings must stand in. "INT. HALL - NIGHT"
  // at 138 is 30 points off that column and so becomes action. The cue needs its speech on the
  // next line: "NURSE (V.O.)" has one 12 points below, while the line after "LONELY CUE" is 36
  // points down.
  const std::vector<PdfPage> pages{
      {.texts = {
           {300, 760, "Title page words"},             // before the first heading
           {200, row(0), "INT. NOT A HEADING - DAY"},  // too far right to be the first
           {72, row(2), "12"},
           {margin, row(2), "INT. HOUSE - DAY"},
           {540, row(2), "12"},
           {margin, row(4), "A kettle boils."},
           {margin, row(5), "Steam rises."},
           {margin + 144, row(7), "NURSE (V.O.)"},
           {margin + 108, row(8), "(quietly)"},
           {margin + 72, row(9), "Not now."},
           {margin + 72, row(10), "Not ever."},
           {margin + 30, row(12), "INT. HALL - NIGHT"},  // off the heading margin: action
           {margin + 144, row(14), "LONELY CUE"},        // nothing close after it: action
           {margin + 324, row(17), "CUT TO:"},
           {margin, row(19), "14 OMITTED"},
           {540, row(19), "14"},
           {margin, row(21), "OMITTED"},  // no number: an ordinary line
           {margin, row(23), "15 EXT. ROAD - DUSK"},
           {margin + 144, row(25), "(MORE)"},
           {504, 40, "2."},  // a page number
           {300, 25, "3."},  // not in the number column
       }}};
  // In an outline " / " parts scenes and " | " parts blocks; H, A, C, P, D and T stand for
  // heading, action, cue, parenthetical, dialogue and transition, with a scene number after "#". A
  // line break inside a block is one the page had. In outlines of several pages, "=" marks a block
  // that opens a new page.
  EXPECT_EQ(outline(read(pages)),
            "H#12:INT. HOUSE - DAY | A:A kettle boils.\nSteam rises. | C:NURSE (V.O.) | "
            "P:(quietly) | D:Not now.\nNot ever. | A:INT. HALL - NIGHT | A:LONELY CUE | "
            "T:CUT TO: / H#14:OMITTED | A:OMITTED / H#15:EXT. ROAD - DUSK | A:3.");
}

// A heading of exactly `width` characters, the location padded out; in
// Courier 12 each is 7.2 points wide.
std::string heading_of_width(std::size_t width) {
  std::string text = "INT. GRAND CENTRAL - DAY";
  text.insert(18, std::string(width - text.size(), 'X'));
  return text;
}

// What numbered shooting scripts print around the screenplay: scene numbers
// in the margins or framing a heading, CONTINUED marks at page turns,
// wrapped headings, dual dialogue, mixed-case cues.
TEST(PdfReader, ReadsShootingScriptPrint) {
  // 108 + 60 * 7.2 = 540. A right-hand number at 554.4 then starts only 14.4 points after the
  // heading, close enough to be joined to it as if it were its last word.
  const std::string full = heading_of_width(60);  // ends at 540
  // Ends in a number that belongs to the location. It stands one ordinary space after ROOM, which
  // is how it differs from a scene number in the margin.
  const std::string long_room = "INT. THE GRAND OLD HOTEL BY THE LAKE - ROOM 12";
  struct Case {
    std::string_view name;
    std::vector<PdfPage> pages;
    std::string outline;
  };
  // The number cases come in pairs that pull against each other. "88" at 554.4 must come off a
  // full-width heading, but "ROOM 12" must keep its number. FLASHBACK and MONTAGE have no INT. or
  // EXT. and are headings only because the same number stands on both sides, whereas the sentence
  // that begins and ends with 1984 stays action. In the dual dialogue the left line has 22
  // characters and ends at 302.4, so "Out." at 316.8 is joined to it and has to be split off again
  // at the right column.
  const Case cases[] = {
      {"CONTINUED marks with their numbers",
       {{.texts = {{72, row(0), "12"},
                   {margin, row(0), "INT. HOUSE - DAY"},
                   {540, row(0), "12"},
                   {margin, row(2), "She waits."},
                   {margin + 144, row(4), "NURSE"},
                   {margin + 72, row(5), "Not yet."},
                   {margin + 144, row(6), "(MORE)"},
                   {margin + 324, row(8), "(CONTINUED)"}}},
        {.texts = {{504, 756, "2."},
                   {72, row(0), "12"},
                   {margin, row(0), "CONTINUED:"},
                   {540, row(0), "12"},
                   {margin + 144, row(2), "NURSE (CONT'D)"},
                   {margin + 72, row(3), "Now."},
                   {margin + 324, row(5), "CONTINUED: 2."}}},
        {.texts = {{margin, row(0), "CONTINUED: (2)"}, {margin, row(2), "She goes."}}}},
       "H#12:INT. HOUSE - DAY | A:She waits. | C:NURSE | D:Not yet. | =C:NURSE (CONT'D) | "
       "D:Now. | =A:She goes."},
      {"dual dialogue in two columns",
       {{.texts = {{margin, row(0), "INT. HOUSE - DAY"},
                   {190.8, row(2), "ASA"},
                   {403.2, row(2), "MULLER"},
                   {144, row(3), "Where were you, Muller"},  // joins the right column's word
                   {316.8, row(3), "Out."},
                   {144, row(4), "(angry)"},
                   {316.8, row(4), "(shrugs)"},
                   {144, row(5), "I waited."},
                   {margin, row(7), "They part."}}}},
       "H:INT. HOUSE - DAY | C:ASA | D:Where were you, Muller | P:(angry) | D:I waited. | "
       "C:MULLER | D:Out. | P:(shrugs) | A:They part."},
      {"a heading wrapped onto a second line",
       {{.texts = {{72, row(0), "3"},
                   {margin, row(0), "INT. THE OLD HOSPITAL WING BY THE LAUNDRY CHUTE AND"},
                   {540, row(0), "3"},
                   {margin, row(1), "THE BOILER ROOM - NIGHT"},
                   {margin, row(3), "STEAM HISSES."}}}},
       "H#3:INT. THE OLD HOSPITAL WING BY THE LAUNDRY CHUTE AND THE BOILER ROOM - NIGHT | "
       "A:STEAM HISSES."},
      {"a full-width heading keeps its right number out",
       {{.texts = {{72, row(0), "88"}, {margin, row(0), full}, {554.4, row(0), "88"}}},
        {.texts = {{margin, row(0), full}, {554.4, row(0), "89"}}}},
       "H#88:" + full + " / =H#89:" + full},
      {"a number in the location stays",
       {{.texts = {{margin, row(0), long_room}, {margin, row(2), "Keys."}}}},
       "H:" + long_room + " | A:Keys."},
      {"numbers with inner marks, and numbers framing a heading",
       {{.texts = {{54, row(0), "I-1-A"},
                   {margin, row(0), "INT. HOUSE - DAY"},
                   {540, row(0), "I-1-A"},
                   {72, row(2), "15"},
                   {margin, row(2), "FLASHBACK - THE STORM"},
                   {540, row(2), "15"},
                   {72, row(4), "16."},
                   {margin, row(4), "EXT. PIER - DUSK"},
                   {540, row(4), "16."},
                   {margin, row(6), "2 by 2 they come."},
                   {margin, row(8), "1984 was the year it began, and it ended in 1984"},
                   {72, row(10), "100"},  // three digits join the text
                   {margin, row(10), "MONTAGE - THE HARBOUR"},
                   {540, row(10), "100"}}}},
       "H#I-1-A:INT. HOUSE - DAY / H#15:FLASHBACK - THE STORM / H#16:EXT. PIER - DUSK | "
       "A:2 by 2 they come. | A:1984 was the year it began, and it ended in 1984 / "
       "H#100:MONTAGE - THE HARBOUR"},
      {"mixed-case cues",
       {{.texts = {{margin, row(0), "INT. HOUSE - DAY"},
                   {margin + 144, row(2), "McCLANE"},
                   {margin + 72, row(3), "Yippee."},
                   {margin + 144, row(5), "MacGREGOR (O.S.)"},
                   {margin + 72, row(6), "Och."},
                   {margin + 144, row(8), "The END"},
                   {margin + 72, row(9), "of it."}}}},
       "H:INT. HOUSE - DAY | C:McCLANE | D:Yippee. | C:MacGREGOR (O.S.) | D:Och. | "
       "A:The END\nof it."},
  };
  // read takes the pages through a fresh PDF for each case, so the heading column and line height
  // found in one case cannot carry over to the next.
  for (const Case& c : cases) EXPECT_EQ(outline(read(c.pages)), c.outline) << c.name;
}

// A parenthetical too long for its column goes on at the column, or hung
// one character in, until its ")" closes it.
TEST(PdfReader, KeepsAWrappedParentheticalWhole) {
  const PdfText heading{margin, row(0), "INT. HOUSE - DAY"};
  // The cue is needed in each case that uses it: a bracketed line is a parenthetical here because
  // it stands in a speech. After a blank line the same column gives action, as the paragraph gap
  // case shows.
  const PdfText cue{margin + 144, row(2), "NURSE"};
  // 216 points, with dialogue at 180. The 36 points between them are what lets a line at the
  // dialogue column end a parenthetical that was never closed.
  const double paren = margin + 108;
  const double dialogue = margin + 72;
  struct Case {
    std::string_view name;
    std::vector<PdfText> texts;
    std::string outline;
  };
  // What a line at the parenthetical's column is depends on the line above it: after "(looking at
  // the door," it goes on with the parenthetical, after "(quietly)" it is dialogue. An unclosed
  // bracket must not swallow the rest of the speech, so the dialogue column or a blank line ends
  // it too. In the dual case each column keeps its own open bracket: "away)" closes the left one
  // while "Out." on the same line is already dialogue on the right.
  const Case cases[] = {
      {"at the parenthetical's column",
       {heading,
        cue,
        {paren, row(3), "(looking at the door,"},
        {paren, row(4), "then back)"},
        {dialogue, row(5), "Go."}},
       "H:INT. HOUSE - DAY | C:NURSE | P:(looking at the door,\nthen back) | D:Go."},
      {"hung one character in, over three lines",
       {heading,
        cue,
        {paren, row(3), "(looking at the door,"},
        {paren + 7.2, row(4), "then at"},
        {paren + 7.2, row(5), "the window)"},
        {dialogue, row(6), "Go."}},
       "H:INT. HOUSE - DAY | C:NURSE | P:(looking at the door,\nthen at\nthe window) | D:Go."},
      {"a closed parenthetical ends at its line",
       {heading, cue, {paren, row(3), "(quietly)"}, {paren, row(4), "Not now."}},
       "H:INT. HOUSE - DAY | C:NURSE | P:(quietly) | D:Not now."},
      {"an open one ends where dialogue takes over the column",
       {heading, cue, {paren, row(3), "(looking (away"}, {dialogue, row(4), "Not now."}},
       "H:INT. HOUSE - DAY | C:NURSE | P:(looking (away | D:Not now."},
      {"a paragraph gap ends it",
       {heading, cue, {paren, row(3), "(looking at"}, {paren, row(5), "the door)"}},
       "H:INT. HOUSE - DAY | C:NURSE | P:(looking at | A:the door)"},
      {"in a column of dual dialogue",
       {heading,
        {190.8, row(2), "ASA"},
        {403.2, row(2), "MULLER"},
        {158.4, row(3), "(angrily, turning"},
        {352.8, row(3), "(shrugs)"},
        {158.4, row(4), "away)"},
        {338.4, row(4), "Out."},
        {144, row(5), "Where?"}},
       "H:INT. HOUSE - DAY | C:ASA | P:(angrily, turning\naway) | D:Where? | C:MULLER | "
       "P:(shrugs) | D:Out."},
  };
  for (const Case& c : cases) EXPECT_EQ(outline(read({{.texts = c.texts}})), c.outline) << c.name;
}

// A page turned in the middle of a dual dialogue: "(MORE)" under the
// columns that go on, the page's foot and head, the cues repeated over the
// rest of the columns, also under a revision head. The pair stays one; the
// block after it starts the new page.
TEST(PdfReader, DualDialogueGoesOnOverAPageTurn) {
  const PdfPage foot{.texts = {{margin, row(0), "INT. HOUSE - DAY"},
                               {190.8, row(2), "ASA"},
                               {403.2, row(2), "MULLER"},
                               {144, row(3), "Where were you?"},
                               {338.4, row(3), "Out at the"},
                               {190.8, row(4), "(MORE)"},
                               {403.2, row(4), "(MORE)"},
                               {432, row(6), "(CONTINUED)"}}};
  // Starts as a copy of the whole foot, so that the two pages differ in one mark only.
  PdfPage right_only_foot = foot;
  // Both the column and the text are compared, because "ASA" stands at 190.8 too and the right
  // column has a "(MORE)" of its own. The exact comparison of doubles holds since x was set from
  // the same literal and not computed.
  std::erase_if(right_only_foot.texts,
                [](const PdfText& text) { return text.x == 190.8 && text.text == "(MORE)"; });
  const PdfText page_number{504, 756, "2."};
  const PdfText continued{margin, row(0), "CONTINUED:"};
  const PdfText after{margin, row(5), "They part."};
  const PdfPage both_go_on{.texts = {page_number,
                                     continued,
                                     {190.8, row(2), "ASA (CONT'D)"},
                                     {403.2, row(2), "MULLER (CONT'D)"},
                                     {144, row(3), "Answer me."},
                                     {338.4, row(3), "point."},
                                     after}};
  // Copied before the revision head is added, so both_go_on stays without it for the first case.
  PdfPage revised = both_go_on;
  // 20 characters from 345.6 end at 489.6, 14.4 points before the page number at 504, so the two
  // arrive joined as one piece of text. The joined line still has to be seen as page furniture, or
  // it would stand between the halves of the dual dialogue.
  revised.texts.push_back({345.6, 756, "Blue Rev. (12/28/26)"});
  // The continued speeches are added to the blocks of the first page, so "ASA (CONT'D)" and
  // "MULLER (CONT'D)" do not appear as cues. The first block to carry the page turn is the action
  // after the pair.
  const std::string both_whole =
      "H:INT. HOUSE - DAY | C:ASA | D:Where were you?\nAnswer me. | C:MULLER | "
      "D:Out at the\npoint. | =A:They part.";
  struct Case {
    std::string_view name;
    std::vector<PdfPage> pages;
    std::string outline;
  };
  // A column goes on only where its speaker's cue comes back. With TOMAS on the next page the pair
  // ends at the foot, its "(MORE)" marks are dropped and his cue opens the new page. With only
  // MULLER repeated, his speech grows and ASA's stays as it was.
  const Case cases[] = {
      {"both columns go on", {foot, both_go_on}, both_whole},
      {"a revision head beside the page number", {foot, revised}, both_whole},
      {"the right column goes on under its own cue",
       {right_only_foot,
        {.texts = {page_number,
                   continued,
                   {403.2, row(2), "MULLER (CONT'D)"},
                   {338.4, row(3), "point."},
                   after}}},
       "H:INT. HOUSE - DAY | C:ASA | D:Where were you? | C:MULLER | D:Out at the\npoint. | "
       "=A:They part."},
      {"other speakers on the next page",
       {foot,
        {.texts = {page_number,
                   {margin + 144, row(2), "TOMAS"},
                   {margin + 72, row(3), "Me too."}}}},
       "H:INT. HOUSE - DAY | C:ASA | D:Where were you? | C:MULLER | D:Out at the | "
       "=C:TOMAS | D:Me too."},
  };
  for (const Case& c : cases) EXPECT_EQ(outline(read(c.pages)), c.outline) << c.name;
}

// Scene numbers with inner marks as wide as the left margin's column,
// printed at 72, end where the heading begins at 108: the extractor gives
// number and heading as one word.
TEST(PdfReader, ReadsHyphenatedSceneNumbersInEitherMargin) {
  struct Case {
    std::string_view name;
    std::vector<PdfText> texts;
    std::string outline;
  };
  // Five characters from 72 end at 108 with no gap, so the text reads "I-1-AINT. HOUSE - DAY" and
  // the number has to be found without a space after it. FLASHBACK has no prefix to split at, so
  // there the same number at 540 decides it. The last case sets the limit: in front of plain
  // action nothing is split off, and the line stays as it was joined, "I-1-ARain falls.".
  const Case cases[] = {
      {"left margin",
       {{72, row(0), "I-1-A"},
        {margin, row(0), "INT. HOUSE - DAY"},
        {margin, row(2), "Rain."},
        {72, row(4), "I-1-B"},
        {margin, row(4), "EXT. ROAD - NIGHT"}},
       "H#I-1-A:INT. HOUSE - DAY | A:Rain. / H#I-1-B:EXT. ROAD - NIGHT"},
      {"right margin",
       {{margin, row(0), "INT. HOUSE - DAY"},
        {540, row(0), "I-1-A"},
        {margin, row(2), "Rain."},
        {margin, row(4), "EXT. ROAD - NIGHT"},
        {540, row(4), "I-1-B"}},
       "H#I-1-A:INT. HOUSE - DAY | A:Rain. / H#I-1-B:EXT. ROAD - NIGHT"},
      {"both margins, also framing a heading with no prefix",
       {{72, row(0), "I-1-A"},
        {margin, row(0), "INT. HOUSE - DAY"},
        {540, row(0), "I-1-A"},
        {margin + 144, row(2), "ASA"},
        {margin + 72, row(3), "Rain."},
        {72, row(5), "I-2-A"},
        {margin, row(5), "FLASHBACK - THE STORM"},
        {540, row(5), "I-2-A"},
        {72, row(7), "12-AB"},
        {margin, row(7), "INT./EXT. CAR - DAY"},
        {540, row(7), "12-AB"}},
       "H#I-1-A:INT. HOUSE - DAY | C:ASA | D:Rain. / H#I-2-A:FLASHBACK - THE STORM / "
       "H#12-AB:INT./EXT. CAR - DAY"},
      {"CONTINUED after a number in the left margin only",
       {{72, row(0), "I-1-A"},
        {margin, row(0), "INT. HOUSE - DAY"},
        {margin, row(2), "Rain."},
        {72, row(4), "I-1-A"},
        {margin, row(4), "CONTINUED:"},
        {margin, row(6), "Hail."}},
       "H#I-1-A:INT. HOUSE - DAY | A:Rain. | A:Hail."},
      {"a number against action stays action",
       {{margin, row(0), "INT. HOUSE - DAY"},
        {72, row(2), "I-1-A"},
        {margin, row(2), "Rain falls."}},
       "H:INT. HOUSE - DAY | A:I-1-ARain falls."},
  };
  for (const Case& c : cases) EXPECT_EQ(outline(read({{.texts = c.texts}})), c.outline) << c.name;
}

// What a page prints in its head and foot besides the page number: the
// revision of a revised page, a title or draft date on every page. Page
// one's head carries none of it; revised pages name their revision beside
// the page number, joined to it or apart.
TEST(PdfReader, DropsTheHeadAndFootOfEachPage) {
  const PdfText heading{margin, row(0), "INT. HOUSE - DAY"};
  // Stands at 504, 36 points below the top edge. The full stop is part of the printed number and
  // must not keep it from being recognised.
  const auto page_number = [](int page) { return PdfText{504, 756, std::to_string(page) + "."}; };
  const PdfText blue_joined{345.6, 756, "Blue Rev. (12/28/26)"};  // a space before the number
  // 20 characters from 288 end at 432, 72 points short of the page number, so this head reaches
  // the reader as a segment of its own. blue_joined, by contrast, ends 14.4 points short and is
  // joined to the number.
  const PdfText pink_apart{288, 756, "PINK REVISION 1/4/27"};
  const auto centred = [](double y, std::string text) {
    // A braced list is evaluated from left to right, so the size is read before the text is moved
    // away; in that order the centring is right. "HARBOUR LIGHT" has 13 characters, 93.6 points,
    // and starts at 259.2.
    return PdfText{(612 - 7.2 * static_cast<double>(text.size())) / 2, y, std::move(text)};
  };
  // The title ends at 381.6 and the page count starts at 432, so the foot is one line of two
  // segments. Only the page number changes from page to page, which makes the lines repeats of
  // each other once their numbers are set aside.
  const auto foot = [](int page) {
    return std::vector<PdfText>{{margin, 36, "MARTINI SHOT - Shooting Draft 12/01/26"},
                                {432, 36, "Page " + std::to_string(page) + " of 4"}};
  };
  // Keeps the three parts apart in the cases, though on the page they are just texts: the reader
  // is never told which is which and has to find out from their positions and from the other
  // pages.
  const auto page = [](std::vector<PdfText> head, std::vector<PdfText> body,
                       std::vector<PdfText> foot_lines = {}) {
    head.insert(head.end(), body.begin(), body.end());
    head.insert(head.end(), foot_lines.begin(), foot_lines.end());
    return PdfPage{.texts = std::move(head)};
  };
  struct Case {
    std::string_view name;
    std::vector<PdfPage> pages;
    std::string outline;
  };
  // The dropped lines go for two different reasons. Each revision head is on a single page and is
  // known by its wording; the title, draft date and page count are known by repeating on three
  // pages at one height. The lines that stay fall short of that: the two bell lines differ in
  // their words, "MAE", "Silence." and "They wait." are each on two pages, as is "It is 3:15."
  // with "It is 4:40." once the numbers are set aside, and "LATER" stands at 760 on one page and
  // 740 on the next.
  const Case cases[] = {
      {"revision heads on the revised pages only",
       {page({}, {heading, {margin, row(2), "One."}}),
        page({blue_joined, page_number(2)}, {{margin, row(0), "Two."}}),
        page({page_number(3)}, {{margin, row(0), "Three."}}),
        page({pink_apart, page_number(4)}, {{margin, row(0), "Four."}})},
       "H:INT. HOUSE - DAY | A:One. | =A:Two. | =A:Three. | =A:Four."},
      {"a title, draft date and page count in every foot",
       {page({}, {heading, {margin, row(2), "One."}}, foot(1)),
        page({page_number(2)}, {{margin, row(0), "Two."}}, foot(2)),
        page({page_number(3)}, {{margin, row(0), "Three."}}, foot(3))},
       "H:INT. HOUSE - DAY | A:One. | =A:Two. | =A:Three."},
      {"script text in the head of one page stays",
       {page({}, {heading, {margin, row(2), "One."}}),
        page({page_number(2), {margin, 734, "The bell rings twice."}}, {{margin, row(0), "Two."}}),
        page({page_number(3), {margin, 734, "The bell rings once more."}},
             {{margin, row(0), "Three."}})},
       "H:INT. HOUSE - DAY | A:One. | =A:The bell rings twice.\nTwo. | "
       "=A:The bell rings once more.\nThree."},
      {"a cue at the foot of two pages, its speech over the page, stays",
       {page({}, {heading, {margin, row(2), "One."}, {margin + 144, 58.5, "MAE"}}),
        page(
            {page_number(2)},
            {{margin + 72, row(0), "Yes."}, {margin, row(2), "Two."}, {margin + 144, 58.5, "MAE"}}),
        page({page_number(3)}, {{margin + 72, row(0), "No."}})},
       // Read as action, as a cue with no speech under it is, but not lost.
       "H:INT. HOUSE - DAY | A:One. | A:MAE | =A:Yes. | A:Two. | A:MAE | =A:No."},
      {"one-line paragraphs opening and ending two pages stay",
       {page({}, {heading, {margin, row(2), "One."}, {margin, 96, "They wait."}}),
        page({page_number(2)},
             {{margin, row(0), "Silence."}, {margin, row(2), "Two."}, {margin, 96, "It is 3:15."}}),
        page(
            {page_number(3)},
            {{margin, row(0), "Silence."}, {margin, row(2), "Three."}, {margin, 96, "They wait."}}),
        page({page_number(4)}, {{margin, row(0), "Four."}, {margin, 96, "It is 4:40."}})},
       "H:INT. HOUSE - DAY | A:One. | A:They wait. | =A:Silence. | A:Two. | A:It is 3:15. | "
       "=A:Silence. | A:Three. | A:They wait. | =A:Four. | A:It is 4:40."},
      {"a centred title and page count go, and a speech runs on over the page",
       {page({centred(756, "HARBOUR LIGHT")},
             {heading,
              {margin, row(2), "One."},
              {margin + 144, row(4), "MAE"},
              {margin + 72, row(5), "Stay"},
              {margin + 144, row(6), "(MORE)"}},
             {centred(36, "Page 1 of 3")}),
        page({page_number(2), centred(756, "HARBOUR LIGHT")},
             {{margin + 144, row(0), "MAE (CONT'D)"},
              {margin + 72, row(1), "here."},
              {margin, row(3), "Two."}},
             {centred(36, "Page 2 of 3")}),
        page({page_number(3), centred(756, "HARBOUR LIGHT")}, {{margin, row(0), "Three."}},
             {centred(36, "Page 3 of 3")})},
       "H:INT. HOUSE - DAY | A:One. | C:MAE | D:Stay | =C:MAE (CONT'D) | D:here. | A:Two. | "
       "=A:Three."},
      {"the same head at another height on the next page stays",
       {page({}, {heading, {margin, row(2), "One."}}),
        page({{margin, 760, "LATER"}}, {{margin, row(0), "Two."}}),
        page({{margin, 740, "LATER"}}, {{margin, row(0), "Three."}})},
       "H:INT. HOUSE - DAY | A:One. | =A:LATER | A:Two. | =A:LATER | A:Three."},
  };
  // The outline shows both kinds of mistake: furniture taken for script appears as an extra block,
  // and script taken for furniture leaves a block missing.
  for (const Case& c : cases) EXPECT_EQ(outline(read(c.pages)), c.outline) << c.name;
}

// Heads and feet are found from each page's own edges and its body, so the
// same pages read alike on letter, A4 and legal paper: cues and a
// transition that open two pages at one height stay, heads and feet a
// little inside the body's margins go when they repeat, and a revision
// head goes however it is written.
TEST(PdfReader, ReadsTheSamePagesOnAnyPaper) {
  // The heights of letter, A4 and legal paper in points. Each position below is counted from an
  // edge of the page, so a rule tied to a fixed y would pass on one paper and fail on another.
  for (const double height : {792.0, 841.89, 1008.0}) {
    // Hides the outer constant of the same name on purpose of the loop: at(0) is one inch below
    // this page's own top edge, where row(0) fits only the 792 point page.
    const double top = height - 72;
    const auto at = [&](int n) { return top - 12 * n; };
    // Adds the furniture to a page's body. The title is 57.6 points down and the body starts at
    // 72, so just 14.4 points part them, a little more than the 12 of one line; that is the narrow
    // margin by which the title counts as standing apart from the body.
    const auto page = [&](int number, std::vector<PdfText> texts, std::string revision = "") {
      texts.push_back({504, height - 36, std::to_string(number) + "."});
      texts.push_back({margin, height - 57.6, "HARBOUR LIGHT"});   // 0.8 inch down
      texts.push_back({margin, 57.6, "Shooting Draft 12/01/26"});  // 0.8 inch up
      texts.push_back({432, 57.6, "Page " + std::to_string(number)});
      // Leaves two character widths, 14.4 points, between the revision and the page number
      // whatever the revision's length: "Blue (12/28/26)" has 15 characters and runs from 381.6 to
      // 489.6.
      if (!revision.empty())
        texts.push_back({504 - 7.2 * (revision.size() + 2), height - 36, revision});
      return PdfPage{.height = height, .texts = std::move(texts)};
    };
    // Used on pages 2 and 3 at the same height with the same text, as the transition is on pages 4
    // and 5. They look like a repeated head in that respect and must still be kept as script.
    const PdfText cue{margin + 144, at(0), "ASA"};
    const PdfText transition{margin + 324, at(0), "CUT TO:"};
    // The first page is written out without the helper, so it has no head or foot, as a script's
    // first page often has none. The furniture still repeats on the other four. Three of those
    // carry a revision, written as a colour with a date, a bare date, and a colour with "Rev.".
    const std::vector<PdfPage> pages{
        {.height = height,
         .texts = {{margin, at(0), "INT. HOUSE - DAY"},
                   {margin, at(2), "One."},
                   {margin, at(3), "Once more."},
                   {margin + 144, at(5), "ASA"},
                   {margin + 72, at(6), "Hello."}}},
        page(2, {cue, {margin + 72, at(1), "Two,"}, {margin + 72, at(2), "and two."}}),
        page(3, {cue, {margin + 72, at(1), "Three,"}, {margin + 72, at(2), "and three."}},
             "Blue (12/28/26)"),
        page(4, {transition, {margin, at(2), "EXT. PIER - DAY"}, {margin, at(4), "Gulls."}},
             "12/28/26"),
        page(5, {transition, {margin, at(2), "EXT. PIER - DAY"}, {margin, at(4), "Rain."}},
             "Pink Rev. 1/4/27"),
    };
    // One expected outline serves all three papers, and the height in the message tells which of
    // them failed.
    EXPECT_EQ(
        outline(read(pages)),
        "H:INT. HOUSE - DAY | A:One.\nOnce more. | C:ASA | D:Hello. | =C:ASA | D:Two,\nand two. | "
        "=C:ASA | D:Three,\nand three. | =T:CUT TO: / H:EXT. PIER - DAY | A:Gulls. | "
        "=T:CUT TO: / H:EXT. PIER - DAY | A:Rain.")
        << "page height " << height;
  }
}

// Outlines show text but not the fields taken from it. Here the location must run across the
// wrapped line, and the second scene's time of day can be read only if the "88" joined after "DAY"
// is taken off first.
TEST(PdfReader, ShootingScriptPrintKeepsSceneFieldsAndCast) {
  const Script script = read({{.texts = {
                                   {margin, row(0), "INT. THE OLD HOSPITAL WING BY THE LAUNDRY"},
                                   {margin, row(1), "CHUTE - NIGHT"},
                                   {190.8, row(3), "ASA"},
                                   {403.2, row(3), "McCLANE"},
                                   {144, row(4), "Where?"},
                                   {316.8, row(4), "Here."},
                                   {72, row(6), "88"},
                                   {margin, row(6), heading_of_width(60)},
                                   {554.4, row(6), "88"},
                               }}});
  // ASSERT, because the lines below index both scenes and must not run with fewer.
  ASSERT_EQ(script.scenes.size(), 2u);
  EXPECT_EQ(script.scenes[0].location, "THE OLD HOSPITAL WING BY THE LAUNDRY CHUTE");
  EXPECT_EQ(script.scenes[0].time_of_day, TimeOfDay::Night);
  EXPECT_EQ(script.scenes[1].time_of_day, TimeOfDay::Day);
  // The cast holds names in capitals, so the mixed-case cue "McCLANE" is listed as "MCCLANE"
  // although the cue itself keeps its spelling.
  EXPECT_EQ(script.cast, (std::vector<std::string>{"ASA", "MCCLANE"}));
}

// Courier 12 makes "100" 21.6 points wide: printed at 72 it ends within the
// join gap of a heading at 108 and joins it, where "99" does not.
TEST(PdfReader, ThreeDigitMarginNumbersKeepTheHeadingOnItsColumn) {
  // "99" ends at 86.4 and leaves 21.6 points, "100" ends at 93.6 and leaves 14.4, and "101A" ends
  // at 100.8 and leaves 7.2. The last two are joined to their headings, whose line then starts at
  // 72 instead of 108. The heading's own column has to be worked out again, or it would fail the
  // column rule set by the first scene.
  const std::vector<PdfPage> pages{{.texts = {
                                        {72, row(0), "99"},
                                        {margin, row(0), "INT. HOUSE - DAY"},
                                        {540, row(0), "99"},
                                        {margin, row(2), "A kettle boils."},
                                        {72, row(4), "100"},
                                        {margin, row(4), "EXT. ROAD - NIGHT"},
                                        {540, row(4), "100"},
                                        {margin, row(6), "Rain."},
                                        {72, row(8), "101A"},
                                        {margin, row(8), "INT. CAR - NIGHT"},
                                        {540, row(8), "101A"},
                                    }}};
  EXPECT_EQ(outline(read(pages)),
            "H#99:INT. HOUSE - DAY | A:A kettle boils. / H#100:EXT. ROAD - NIGHT | A:Rain. / "
            "H#101A:INT. CAR - NIGHT");
}

TEST(PdfReader, DialogueAcrossAPageBreakStartsANewBlock) {
  // The second page has neither "(MORE)" before it nor a repeated cue, so only the column shows
  // that "second half." is still dialogue. "(CONTINUED)" stands in the cue column right under it
  // and must be dropped, not read as a speaker.
  const std::vector<PdfPage> pages{
      {.texts = {{margin, row(0), "INT. A - DAY"},
                 {margin + 144, row(2), "NURSE"},
                 {margin + 72, row(3), "First half"}}},
      {.texts = {{504, 756, "2."},
                 {margin + 72, row(0), "second half."},
                 {margin + 144, row(1), "(CONTINUED)"}}},
  };
  const Script script = read(pages);
  EXPECT_EQ(outline(script), "H:INT. A - DAY | C:NURSE | D:First half | =D:second half.");
  // The speech that goes on adds no second entry, and the page mark is not taken for a name.
  EXPECT_EQ(script.cast, std::vector<std::string>{"NURSE"});
}

TEST(PdfReader, MeasuresSceneLengthsFromTheLinesTheyTake) {
  struct Case {
    int lines;  // the heading and action lines after it, 12 points apart
    std::uint32_t eighths;
  };
  // 55 lines make a full page of 8 eighths, so one eighth is 6.875 lines. 5 lines come to 0.73 of
  // an eighth and count as 1; 12 lines come to 1.75 and count as 2.
  const Case cases[] = {{5, 1}, {55, 8}, {12, 2}};
  for (const Case& c : cases) {
    std::vector<PdfPage> pages(1);
    pages[0].texts.push_back({margin, 740, "INT. A - DAY"});
    for (int i = 1; i < c.lines; ++i) {
      // 55 lines do not fit one page: carry on at the top of the next one,
      // a page turn counting one line.
      if (740 - 12 * i < 60) {
        if (pages.size() == 1) pages.emplace_back();
        pages[1].texts.push_back({margin, 740 - 12.0 * (i - 57), "More action."});
      } else {
        pages[0].texts.push_back({margin, 740 - 12.0 * i, "Action."});
      }
    }
    const Script script = read(pages);
    // An ASSERT ends the whole test, not just this case, which keeps the index below from being
    // used on a script with no scenes.
    ASSERT_EQ(script.scenes.size(), 1u) << c.lines;
    EXPECT_EQ(script.scenes[0].length, (PageLength{c.eighths, false})) << c.lines << " lines";
  }
}

// The same page read plainly, inside an offset crop box, and turned a
// quarter by the page's /Rotate with its text drawn to show upright.
TEST(PdfReader, NormalisesOffsetAndRotatedPages) {
  // Holds each kind of line that depends on a column, numbers in both margins and a page number,
  // so a page shifted or turned wrongly would change the outcome.
  const std::vector<PdfText> shown = {
      {72, row(0), "1"},
      {margin, row(0), "INT. HOUSE - DAY"},
      {540, row(0), "1"},
      {margin, row(2), "She waits."},
      {margin + 144, row(4), "NURSE"},
      {margin + 72, row(5), "Now."},
      {504, 756, "1."},
  };
  PdfPage plain{.texts = shown};
  // The crop box runs from 50 to 662 and from 100 to 892, which is 612 by 792, the size of the
  // plain page. Positions have to be taken from the box's corner and not from the larger page
  // around it.
  PdfPage cropped{.width = 712, .height = 992, .crop_box = {50, 100, 662, 892}};
  // Takes each text by value, since it is shifted here and the unshifted list is still needed for
  // the turned page.
  for (PdfText text : shown) {
    text.x += 50;
    text.y += 100;
    cropped.texts.push_back(text);
  }
  // /Rotate 90 shows the user space turned clockwise: on a 792 x 612 media
  // box, a point shown at (X, Y) of the upright 612 x 792 page lies at
  // (792 - Y, X), and text that shows upright runs up the user space.
  PdfPage turned{.width = 792, .height = 612, .rotate = 90};
  for (const PdfText& text : shown) {
    // A heading shown at (108, 720) goes to (72, 108), drawn at 90 degrees.
    turned.texts.push_back({792 - text.y, text.x, text.text, 90});
  }
  const Script expected = read({plain});
  // Checks the plain page against a written outline first. Without it the comparisons below would
  // also hold if the three pages were all read wrongly in the same way.
  ASSERT_EQ(outline(expected), "H#1:INT. HOUSE - DAY | A:She waits. | C:NURSE | D:Now.");
  // Compares whole scripts, so fields that an outline does not show have to match as well.
  EXPECT_EQ(read({cropped}), expected);
  EXPECT_EQ(read({turned}), expected);
  // A viewer's "rotate and save" sets /Rotate alone: the text, upright in
  // the page's own space, shows turned, and is read with the turn undone.
  for (const int rotate : {90, 180, 270, -90, 450}) {
    // -90 and 450 are the same turns as 270 and 90, so the angle has to be brought into one full
    // turn before it is used.
    PdfPage saved_turned = plain;
    saved_turned.rotate = rotate;
    EXPECT_EQ(read({saved_turned}), expected) << rotate;
    // Turn and crop box together: the box is given in the page's unturned space, so the two have
    // to be undone in a matching order.
    PdfPage saved_turned_cropped = cropped;
    saved_turned_cropped.rotate = rotate;
    EXPECT_EQ(read({saved_turned_cropped}), expected) << rotate << " cropped";
  }
}

// A PDF whose standard encryption dictionary matches no empty password,
// so it cannot be opened without one.
std::string password_protected() {
  std::string pdf = pdf_document({PdfPage{.texts = {{margin, 700, "INT. A - DAY"}}}});
  // The standard handler's /O and /U entries are 32 bytes each, hence 64 hex digits, and its key
  // also draws on the file's /ID, so both keys are added together.
  const std::string encrypt = "/Encrypt << /Filter /Standard /V 1 /R 2 /Length 40 /P -4 /O <" +
                              std::string(64, 'A') + "> /U <" + std::string(64, 'B') +
                              "> >> /ID [<00112233445566778899aabbccddeeff> "
                              "<00112233445566778899aabbccddeeff>] ";
  // 11 is the length of the searched text, so the entries land just inside the trailer dictionary.
  // This relies on pdf_document writing the trailer in exactly that form. The objects and the
  // cross-reference table come before the trailer, so their offsets still hold after the
  // insertion.
  pdf.insert(pdf.find("trailer\n<< ") + 11, encrypt);
  return pdf;
}

TEST(PdfReader, RefusesFilesItCannotRead) {
  struct Case {
    std::string_view name;
    std::string bytes;
    ScriptErrorKind kind;
  };
  // Two kinds of failure are kept apart: Pdf where the bytes cannot be opened, and NoText where
  // the file opens but has nothing to read. Three spaces count as nothing, the same as an empty
  // page.
  const Case cases[] = {
      {"not a PDF", "plain text, not a PDF", ScriptErrorKind::Pdf},
      {"empty", "", ScriptErrorKind::Pdf},
      {"encrypted", password_protected(), ScriptErrorKind::Pdf},
      {"no text", pdf_document({PdfPage{}}), ScriptErrorKind::NoText},
      {"blank text only", pdf_document({PdfPage{.texts = {{100, 700, "   "}}}}),
       ScriptErrorKind::NoText},
  };
  for (const Case& c : cases) {
    const auto script = parse(c.bytes);
    ASSERT_FALSE(script) << c.name;
    EXPECT_EQ(script.error().kind, c.kind) << c.name;
  }
  EXPECT_EQ(to_string(parse("plain").error()),
            "Could not read the screenplay PDF: The file is not a PDF, or it is damaged.");
  // An encrypted file has the same error kind as a damaged one, so only the sentence tells the
  // user that a password is the reason.
  EXPECT_EQ(to_string(parse(password_protected()).error()),
            "Could not read the screenplay PDF: The PDF is encrypted and cannot be opened without "
            "a password.");
}

// Text that stands turned however the page is read would be lost without
// a word, the whole script when every page is so.
TEST(PdfReader, RefusesAPageWhoseTextIsAllTurned) {
  const PdfPage upright{.texts = {{margin, row(0), "INT. HOUSE - DAY"}, {margin, row(2), "Hi."}}};
  const PdfPage turned{.texts = {{100, 100, "INT. HOUSE - DAY", 90}, {100, 300, "Hi.", 90}}};
  // On a page with /Rotate 90, text must be drawn at 90 degrees to show upright. Drawn at 180 it
  // is a quarter turn off as shown and upside down with the turn undone, so neither reading helps.
  const PdfPage turned_on_turned_page{.rotate = 90, .texts = {{100, 100, "Sideways", 180}}};
  // One upright line is enough for the page to be read; the turned stamp is simply left out.
  const PdfPage stamped{.texts = {{margin, row(0), "Words."}, {300, 300, "DRAFT", 90}}};
  struct Case {
    std::string_view name;
    std::vector<PdfPage> pages;
    std::optional<std::string> page;  // the page refused; none when the file reads
  };
  // Page numbers in the error count from 1 and include the pages that read well, so the third page
  // is "3". A page without any text is not a turned one and does not stop the file.
  const Case cases[] = {
      {"only turned text", {turned}, "1"},
      {"a turned page among upright ones", {upright, upright, turned}, "3"},
      {"turned both as shown and unturned", {upright, turned_on_turned_page}, "2"},
      {"a turned stamp beside upright text", {upright, stamped}, std::nullopt},
      {"a blank page between", {upright, PdfPage{}, upright}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto script = parse(pdf_document(c.pages));
    if (!c.page) {
      EXPECT_TRUE(script) << c.name;
      continue;
    }
    ASSERT_FALSE(script) << c.name;
    // Compares the whole error, so the right kind with the wrong page fails too.
    EXPECT_EQ(script.error(), (ScriptError{ScriptErrorKind::TurnedText, *c.page})) << c.name;
  }
  EXPECT_EQ(to_string(parse(pdf_document({turned})).error()),
            "Page 1 of this PDF holds only sideways or upside-down text. Turn the page upright, "
            "save the PDF and choose it again.");
}

// Text printed over itself: a form drawing a line of text, drawn ten times
// by another form, and so on `levels` deep, a file of a few kilobytes that
// keeps poppler's text layout at work for minutes.
std::string overprinted(int levels) {
  // PDF objects are numbered from 1, so index 3 is object 4, the page, and index 4 is object 5,
  // its contents. Both are left empty here, as the page has to name the last form, whose number is
  // known only once the forms are built.
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>", "", ""};
  const auto form = [](std::string_view resources, std::string_view body) {
    return fmt::format(
        "<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << {} >> /Length {} "
        ">>\nstream\n{}endstream",
        resources, body.size(), body);
  };
  objects.push_back(form("/Font << /F1 3 0 R >>", "BT /F1 12 Tf 108 700 Td (INT. HOUSE) Tj ET\n"));
  std::string repeated;
  for (int i = 0; i < 10; ++i) repeated += "/X Do\n";
  for (int level = 0; level < levels; ++level) {
    // objects.size() is taken before the push, so it is the number of the form added last: the
    // first level refers to object 6, the line of text, and becomes object 7 itself.
    objects.push_back(form(fmt::format("/XObject << /X {} 0 R >>", objects.size()), repeated));
  }
  objects[3] = fmt::format(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /X {} 0 R "
      ">> >> /Contents 5 0 R >>",
      objects.size());
  // The length of 6 counts "/X Do" and the line break after it.
  objects[4] = "<< /Length 6 >>\nstream\n/X Do\nendstream";
  return testing::pdf_file(objects);
}

// The reading is given up, with its own sentence, where it would hold the
// import for minutes; the same construction a few levels shallower reads.
TEST(PdfReader, RefusesTextThatTakesTooLongToRead) {
  // The ten copies lie exactly on one another and come out as a single heading, the same as text
  // printed twice.
  const auto shallow = parse(overprinted(1));
  ASSERT_TRUE(shallow) << to_string(shallow.error());
  EXPECT_EQ(outline(*shallow), "H:INT. HOUSE");
  const auto deep = parse(overprinted(5));
  ASSERT_FALSE(deep);
  // Carries no page, unlike the error for turned text, so the whole value is compared with one
  // that holds the kind alone.
  EXPECT_EQ(deep.error(), ScriptError{ScriptErrorKind::SlowText});
  EXPECT_EQ(to_string(deep.error()),
            "This PDF takes too long to read: its text may be printed over itself many times. "
            "Print it to PDF again, or choose its .fdx or .fountain file.");
}

// Text without a heading is a valid, empty script and not an error. read also gives back an empty
// Script when parsing fails, but it records a failure of its own then, so this test cannot pass
// that way.
TEST(PdfReader, NoQualifyingHeadingGivesNoScenes) {
  EXPECT_EQ(read({PdfPage{.texts = {{margin, 700, "Just some words."}}}}), Script{});
}

}  // namespace
}  // namespace kelvo::parsers::pdf
