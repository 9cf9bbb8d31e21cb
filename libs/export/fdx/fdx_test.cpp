/*
 * Runs small hand-built scripts through `export_script` and compares the FDX text with literal
 * expectations. Scenes are built by `scene` and `block`, exported by `written`, and for plain
 * documents reduced by `content` to the paragraphs between the fixed opening and closing lines.
 * Revision and tag tests keep the full text, because their tables follow the closing `Content`
 * line. The refusal test calls `export_script` directly, since `written` reports an error as a
 * test failure. `color_code` and `byte_range` are also tested on their own.
 */
#include "export/fdx/fdx.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::exports::fdx {
namespace {

constexpr std::string_view head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"5\">\n"
    "<Content>\n";
// Holds for documents with neither table: revisions and tag data are written between these two
// lines, so a text with either no longer ends this way.
constexpr std::string_view tail = "</Content>\n</FinalDraft>\n";

ScriptBlock block(BlockKind kind, std::string text) {
  return {.kind = kind, .text = std::move(text)};
}

// Copies the heading into the scene before moving it into block 0, so both hold the same text. The
// writer compares the two when a span lies on the first heading, and tests that need a mismatch
// change `heading` afterwards. Lengths are in eighths of a page, so the default 8 is one page.
ScriptScene scene(std::string heading, std::uint32_t eighths = 8) {
  ScriptScene s{.heading = heading, .length = {.eighths = eighths}};
  s.blocks.push_back(block(BlockKind::Heading, std::move(heading)));
  return s;
}

std::string written(const std::vector<ScriptScene>& scenes,
                    const std::vector<SceneTag>& tags = {}) {
  auto text = export_script(scenes, tags);
  // The message is evaluated only when the check fails, so `error()` is not read from a successful
  // result.
  EXPECT_TRUE(text) << to_string(text.error());
  // The expectation above does not stop the test, so an empty string stands in for the missing
  // document instead of reading a value that is not there.
  return text ? *text : std::string();
}

// The content lines of a document written without revisions or tags.
std::string content(const std::vector<ScriptScene>& scenes) {
  const std::string text = written(scenes);
  EXPECT_TRUE(text.starts_with(head) && text.ends_with(tail)) << text;
  return text.substr(head.size(), text.size() - head.size() - tail.size());
}

TEST(FdxWriter, EmptyScriptIsTheHeaderAndTheClosingLines) {
  const std::string text = written({});
  EXPECT_EQ(text, std::string(head) + std::string(tail));
  EXPECT_EQ(head.size(), 110U);
}

TEST(FdxWriter, ScenesComeOutAsTheirParagraphs) {
  // An omitted scene shrinks to one paragraph. Its number and page break stay, while the heading
  // text becomes OMITTED, the length becomes 0 despite the 8 eighths set here, and the action
  // block disappears.
  ScriptScene omitted = scene("INT. GONE - DAY");
  omitted.number = "12";
  omitted.omitted = true;
  omitted.blocks[0].page_start = page_start::Break{};
  omitted.blocks.push_back(block(BlockKind::Action, "never written"));

  // 11 eighths come out as "1 3/8", one whole page and three eighths. A source page start is
  // treated by position: on the heading its label becomes `Page="4A"`, on the later action it
  // becomes `StartsNewPage="Yes"` and the label 5 is dropped.
  ScriptScene labelled = scene("EXT. YARD - NIGHT", 11);
  labelled.blocks[0].page_start = page_start::Source{"4A"};
  labelled.revision_color = "Blue";
  labelled.blocks.push_back(block(BlockKind::Action, "Rain & \"wind\"\tblow."));
  labelled.blocks.back().page_start = page_start::Source{"5"};

  // Below one page the length has no whole part, so 3 gives "3/8". `BlockKind::Other` shares the
  // "General" type with the repeated heading.
  ScriptScene plain = scene("INT. HALL - DAY", 3);
  plain.blocks.push_back(block(BlockKind::Heading, "INT. HALL - LATER"));
  plain.blocks.push_back(block(BlockKind::Other, "line\none"));

  // With no heading block to print, the writer still opens the scene with a "Scene Heading"
  // paragraph made from `heading`, then writes the transition. 16 eighths reduce to "2" without a
  // fraction.
  ScriptScene headless{.heading = "EXT. ROAD", .length = {.eighths = 16}};
  headless.blocks.push_back(block(BlockKind::Transition, "CUT TO:"));

  struct Case {
    const char* name;
    ScriptScene scene;
    std::string_view expected;
  };
  const Case cases[] = {
      {"omitted", omitted,
       "<Paragraph Type=\"Scene Heading\" Number=\"12\" StartsNewPage=\"Yes\"><SceneProperties "
       "Length=\"0\"/><Text>OMITTED</Text></Paragraph>\n"},
      {"labels and colour", labelled,
       "<Paragraph Type=\"Scene Heading\"><SceneProperties Length=\"1 3/8\" Page=\"4A\" "
       "Color=\"Blue\"/><Text>EXT. YARD - NIGHT</Text></Paragraph>\n"
       "<Paragraph Type=\"Action\" StartsNewPage=\"Yes\"><Text>Rain &amp; &quot;wind&quot;&#9;"
       "blow.</Text></Paragraph>\n"},
      // A later heading would start a new scene on reading back.
      {"heading inside a scene", plain,
       "<Paragraph Type=\"Scene Heading\"><SceneProperties Length=\"3/8\"/><Text>INT. HALL - "
       "DAY</Text></Paragraph>\n"
       "<Paragraph Type=\"General\"><Text>INT. HALL - LATER</Text></Paragraph>\n"
       "<Paragraph Type=\"General\"><Text>line&#10;one</Text></Paragraph>\n"},
      {"no heading block", headless,
       "<Paragraph Type=\"Scene Heading\"><SceneProperties Length=\"2\"/><Text>EXT. "
       "ROAD</Text></Paragraph>\n"
       "<Paragraph Type=\"Transition\"><Text>CUT TO:</Text></Paragraph>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(content({c.scene}), c.expected) << c.name;
}

TEST(FdxWriter, RevisionRunsSplitAtCharactersAndNumberColoursByFirstUse) {
  ScriptScene s = scene("INT. A - DAY", 0);
  s.revision_color = "Pink";
  s.blocks.push_back(block(BlockKind::Action, "abcde"));
  // The end is exclusive: 1 to 3 of "abcde" covers "bc", giving the runs "a", "bc" and "de".
  s.blocks.back().revisions = {{1, 3, "Pink"}};
  // The fourth character takes two bytes; 3 to 5 covers it and the blank.
  s.blocks.push_back(block(BlockKind::Dialogue, "caf\u00e9 au"));
  // Listed out of text order on purpose of the numbering: "c" comes first in the text, so "pink"
  // takes 2 and the hex colour 3. "pink" does not reuse the 1 of "Pink", because numbers are keyed
  // by the exact spelling.
  s.blocks.back().revisions = {{3, 5, "#1A2B3C"}, {0, 1, "pink"}};
  const std::string text = written({s});
  EXPECT_NE(text.find("<SceneProperties Length=\"0\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Paragraph Type=\"Action\"><Text>a</Text><Text RevisionID=\"1\">bc</Text>"
                      "<Text>de</Text></Paragraph>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<Paragraph Type=\"Dialogue\"><Text RevisionID=\"2\">c</Text><Text>af</Text>"
                      "<Text RevisionID=\"3\">\u00e9 </Text><Text>au</Text></Paragraph>"),
            std::string::npos)
      << text;
  // The table follows the key order of the `RevisionNumbers` map, not the numbers: '#' sorts
  // before 'P', and 'P' before 'p', hence 3, 1, 2. Both spellings of pink still get the same
  // colour code.
  EXPECT_TRUE(
      text.ends_with("</Content>\n<Revisions>\n"
                     "<Revision ID=\"3\" Name=\"#1A2B3C\" Color=\"#1a1a2b2b3c3c\"/>\n"
                     "<Revision ID=\"1\" Name=\"Pink\" Color=\"#FFFFAAAAFFFF\"/>\n"
                     "<Revision ID=\"2\" Name=\"pink\" Color=\"#FFFFAAAAFFFF\"/>\n"
                     "</Revisions>\n</FinalDraft>\n"))
      << text;
}

TEST(FdxWriter, ColourCodes) {
  // Names match in any letter case. Six hex digits are widened by repeating each pair, so AB CD EF
  // becomes abab cdcd efef; twelve digits are kept, in lower case. A wrong length, a non-hex
  // digit, an unknown name or an empty one gives black.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"BLUE", "#9999CCCCFFFF"},    {"goldenRod", "#FFFFCCCC6666"},
      {"#ABCDEF", "#ababcdcdefef"}, {"#0123456789AB", "#0123456789ab"},
      {"#12345", "#000000000000"},  {"#12345g", "#000000000000"},
      {"salmon", "#000000000000"},  {"", "#000000000000"},
  };
  for (const auto& [color, code] : cases) EXPECT_EQ(color_code(color), code) << color;
}

TEST(FdxWriter, TagsGroupOverlapsAndNoteQuantities) {
  const Element prop{.category = "Props & \"Set\"", .name = "Lamp"};
  const Element cast{.category = "Cast", .name = "ANNA"};
  // The two spans overlap in "the lamp, Anna": 0 to 6 is "the la" and 4 to 9 is "lamp,". Cutting
  // at 4, 6 and 9 gives "the ", "la", "mp," and an untagged rest.
  const Tag lamp{.span = ScriptSpan{1, 0, 6}, .quantity = 1};
  const Tag anna{.span = ScriptSpan{1, 4, 9}, .quantity = 2};
  // Without a span this tag marks no text and appears only as a script note on the heading. `anna`
  // has both a marked stretch and a note showing its quantity of 2; `lamp`, with quantity 1 and no
  // notes, gets no note.
  const Tag whole{.quantity = 1, .notes = "bring two"};
  ScriptScene s = scene("INT. A - DAY");
  s.blocks.push_back(block(BlockKind::Action, "the lamp, Anna"));
  const std::string text = written({s}, {{&prop, &lamp, 0}, {&cast, &anna, 0}, {&cast, &whole, 0}});
  const std::string cat1 = "00000000-0001-4000-8000-000000000001";
  const std::string cat2 = "00000000-0001-4000-8000-000000000002";
  const std::string def1 = "00000000-0002-4000-8000-000000000001";
  const std::string def2 = "00000000-0002-4000-8000-000000000002";
  EXPECT_NE(
      text.find("<Text>INT. A - DAY</Text><ScriptNote><Paragraph Type=\"General\"><Text>Cast: "
                "ANNA (\u00d72)</Text></Paragraph></ScriptNote><ScriptNote><Paragraph "
                "Type=\"General\"><Text>Cast: ANNA (\u00d71) \u2014 bring "
                "two</Text></Paragraph></ScriptNote></Paragraph>\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("<Paragraph Type=\"Action\"><Text TagNumber=\"1\">the </Text><Text "
                      "TagNumber=\"2\">la</Text><Text TagNumber=\"3\">mp,</Text><Text> Anna</Text>"
                      "</Paragraph>\n"),
            std::string::npos)
      << text;
  // Numbers follow the tag list, so Props and Lamp are 1, Cast and ANNA 2, and the third tag
  // reuses ANNA's definition. The rows are sorted differently, with Cast ahead of Props. Tag group
  // 2 is the overlap "la" and so names both definitions.
  EXPECT_TRUE(
      text.ends_with("</Content>\n<TagData><TagCategories>\n"
                     "<TagCategory Color=\"#72006500ab00\" Id=\"" +
                     cat2 +
                     "\" Name=\"Cast\" Number=\"2\" "
                     "Style=\"Bold\"/>\n"
                     "<TagCategory Color=\"#72006500ab00\" Id=\"" +
                     cat1 +
                     "\" Name=\"Props &amp; &quot;Set&quot;\" "
                     "Number=\"1\" Style=\"Bold\"/>\n"
                     "</TagCategories><TagDefinitions Number=\"1\">\n"
                     "<TagDefinition CatId=\"" +
                     cat2 + "\" Id=\"" + def2 +
                     "\" Label=\"ANNA\" Number=\"2\"/>\n"
                     "<TagDefinition CatId=\"" +
                     cat1 + "\" Id=\"" + def1 +
                     "\" Label=\"Lamp\" Number=\"1\"/>\n"
                     "</TagDefinitions><Tags>\n"
                     "<Tag Number=\"1\"><DefId>" +
                     def1 +
                     "</DefId></Tag>\n"
                     "<Tag Number=\"2\"><DefId>" +
                     def1 + "</DefId><DefId>" + def2 +
                     "</DefId></Tag>\n"
                     "<Tag Number=\"3\"><DefId>" +
                     def2 +
                     "</DefId></Tag>\n"
                     "</Tags></TagData>\n</FinalDraft>\n"))
      << text;
}

TEST(FdxWriter, RefusesBadRangesAndCharacters) {
  const Element prop{.category = "Props", .name = "Lamp"};
  const auto with_revision = [](std::uint32_t start, std::uint32_t end) {
    ScriptScene s = scene("INT. A");
    s.blocks.push_back(block(BlockKind::Action, "abc"));
    s.blocks.back().revisions = {{start, end, "Blue"}};
    return s;
  };
  // Block 0 still reads "INT. A" while the scene's heading is now "INT. B". A span of 0 to 1 fits
  // either text, yet the writer refuses it, because the block it was measured on no longer matches
  // the heading.
  ScriptScene renamed = scene("INT. A");
  renamed.heading = "INT. B";
  ScriptScene revised_renamed = renamed;
  revised_renamed.blocks[0].revisions = {{0, 1, "Blue"}};
  ScriptScene control = scene("INT. A");
  control.blocks.push_back(block(BlockKind::Action, "a\vb"));
  ScriptScene nonchar = scene("INT. A");
  // Placed in the scene number to show that attribute values are checked as well as text.
  nonchar.number = "\uFFFE";
  const Tag at = [] {
    Tag tag{.span = ScriptSpan{1, 2, 2}, .quantity = 1};
    return tag;
  }();
  const Tag beyond{.span = ScriptSpan{1, 1, 4}, .quantity = 1};
  const Tag no_block{.span = ScriptSpan{5, 0, 1}, .quantity = 1};
  const Tag on_heading{.span = ScriptSpan{0, 0, 1}, .quantity = 1};

  struct Case {
    const char* name;
    ScriptScene scene;
    std::vector<const Tag*> tags;
    std::size_t tag_scene;
    FdxError error;
  };
  // The tag cases on `with_revision(0, 1)` use a valid revision, so the tag alone causes the
  // refusal. "tag without scene" uses index 1 in a list of one scene.
  const Case cases[] = {
      {"empty revision", with_revision(2, 2), {}, 0, FdxError::RevisionRange},
      {"revision beyond", with_revision(1, 4), {}, 0, FdxError::RevisionRange},
      {"revised heading renamed", revised_renamed, {}, 0, FdxError::RevisionRange},
      {"empty tag", with_revision(0, 1), {&at}, 0, FdxError::TagRange},
      {"tag beyond", with_revision(0, 1), {&beyond}, 0, FdxError::TagRange},
      {"tag without block", with_revision(0, 1), {&no_block}, 0, FdxError::TagRange},
      {"tag without scene", with_revision(0, 1), {&on_heading}, 1, FdxError::TagRange},
      {"tag on renamed heading", renamed, {&on_heading}, 0, FdxError::TagRange},
      {"vertical tab", control, {}, 0, FdxError::InvalidCharacter},
      {"non-character", nonchar, {}, 0, FdxError::InvalidCharacter},
  };
  for (const Case& c : cases) {
    std::vector<SceneTag> tags;
    for (const Tag* tag : c.tags) tags.push_back({&prop, tag, c.tag_scene});
    const std::vector<ScriptScene> scenes{c.scene};
    const auto text = export_script(scenes, tags);
    // Stops the test here, since reading `error()` from a successful result would be undefined.
    ASSERT_FALSE(text) << c.name;
    EXPECT_EQ(text.error(), c.error) << c.name;
  }
  EXPECT_EQ(to_string(FdxError::TagRange),
            "An exported tag references a missing scene or script range.");
}

TEST(FdxWriter, ChecksHeadingTextOnlyForTheFirstBlock) {
  const Element prop{.category = "Props", .name = "Lamp"};
  const Tag later{.span = ScriptSpan{1, 0, 3}, .quantity = 1};
  const Tag bad{.span = ScriptSpan{1, 0, 9}, .quantity = 1};
  ScriptScene s = scene("INT. A");
  // This text differs from the scene's heading, but it is block 1, so its tag is accepted.
  s.blocks.push_back(block(BlockKind::Heading, "INT. A - LATER"));
  EXPECT_NE(written({s}, {{&prop, &later, 0}})
                .find("<Paragraph Type=\"General\"><Text "
                      "TagNumber=\"1\">INT</Text>"),
            std::string::npos);
  // Tags and revisions of an omitted scene are never checked.
  s.omitted = true;
  // A start of 4 after an end of 2 would give `RevisionRange` in a scene that is written.
  s.blocks[1].revisions = {{4, 2, "Blue"}};
  EXPECT_EQ(written({s}, {{&prop, &bad, 0}}).find("TagData"), std::string::npos);
}

TEST(FdxWriter, ByteRangeCountsCharacters) {
  struct Case {
    std::string_view text;
    std::uint32_t start, end;
    std::optional<std::pair<std::size_t, std::size_t>> bytes;
  };
  // In the first row the accented letter fills bytes 3 and 4 and the blank byte 5, so characters 3
  // to 5 become bytes 3 to 6. An end equal to the length is accepted; one past it is not.
  const Case cases[] = {
      {"caf\u00e9 x", 3, 5, std::pair{3UL, 6UL}},
      {"abc", 0, 3, std::pair{0UL, 3UL}},
      {"abc", 3, 4, std::nullopt},
      {"abc", 1, 1, std::nullopt},
      {"abc", 2, 1, std::nullopt},
      {"", 0, 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(byte_range(c.text, c.start, c.end), c.bytes) << c.text;
}

}  // namespace
}  // namespace kelvo::exports::fdx
