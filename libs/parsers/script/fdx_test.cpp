/*
 * Builds small Final Draft documents as strings, reads them with parse() and compares the result
 * with short expected texts. document() and paragraph() put a case's XML into the usual frame,
 * read() reports a parse error as a test failure, and outline() flattens scenes and blocks into
 * one line to compare. Tables of cases each run through one loop that prints the case's name or
 * input on failure. Input that must be refused goes to parse() directly, because there the error
 * kind is what is checked.
 */
#include "parsers/script/fdx.hpp"

#include "parsers/testing/script.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo::parsers::fdx {
namespace {

using testing::outline;

constexpr std::string_view doctype =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
    "<!DOCTYPE FinalDraft SYSTEM \"Final Draft Document Type Definition\">\n";

// `after` lands inside the root but behind the main Content, which is where the revision tests put
// their table.
std::string document(std::string_view content, std::string_view after = "") {
  return fmt::format(
      "{}<FinalDraft DocumentType=\"Script\" Version=\"5\">\n<Content>\n{}\n"
      "</Content>\n{}</FinalDraft>\n",
      doctype, content, after);
}

// `text` goes in unescaped, so a case can pass references, CDATA or deliberately broken XML
// through it.
std::string paragraph(std::string_view type, std::string_view text) {
  return fmt::format("<Paragraph Type=\"{}\"><Text>{}</Text></Paragraph>", type, text);
}

std::string heading(std::string_view text) { return paragraph("Scene Heading", text); }

// Uses EXPECT because a function returning a value cannot use ASSERT; on failure the caller goes
// on with an empty Script. The streamed message is evaluated only when the check fails, so error()
// is not touched on success.
Script read(const std::string& text) {
  auto script = parse(text);
  EXPECT_TRUE(script) << to_string(script.error()) << "\n" << text;
  return script ? *script : Script{};
}

TEST(FinalDraftReader, ReadsParagraphsIntoScenes) {
  // In the expected outlines '|' separates blocks and '/' scenes, the letter stands for the
  // block's kind, "#12A" is a scene number and '=' a forced page break.
  struct Case {
    std::string_view name;
    std::string content;
    std::string_view outline;
  };
  // Two results have less obvious causes. The dual-dialogue wrapper has no Type, so it vanishes
  // because open_paragraph() never opens it, not through the `dual` flag. The script note's
  // paragraph is refused because its parent is neither the main Content nor a DualDialogue, so the
  // heading's own Text, coming after it, is still read.
  const Case cases[] = {
      {"paragraphs before the first heading vanish",
       paragraph("Action", "Title") + heading("INT. A - DAY") + paragraph("Character", "BOB"),
       "H:INT. A - DAY | C:BOB"},
      {"scene number on the heading only",
       "<Paragraph Type=\"Scene Heading\" Number=\"12A\"><Text>INT. A - DAY</Text></Paragraph>"
       "<Paragraph Type=\"Action\" Number=\"9\"><Text>Hi</Text></Paragraph>",
       "H#12A:INT. A - DAY | A:Hi"},
      {"forced page break is exactly Yes",
       heading("INT. A - DAY") +
           "<Paragraph Type=\"Action\" StartsNewPage=\"Yes\"><Text>x</Text></Paragraph>"
           "<Paragraph Type=\"Action\" StartsNewPage=\"yes\"><Text>y</Text></Paragraph>",
       "H:INT. A - DAY | =A:x | A:y"},
      {"text runs concatenate untrimmed, white space alone included",
       heading("INT. A - DAY") +
           "<Paragraph Type=\"Action\"><Text>Hello</Text><Text> </Text><Text>there </Text>"
           "</Paragraph>",
       "H:INT. A - DAY | A:Hello there "},
      {"unknown types are Other, untyped paragraphs are skipped",
       heading("INT. A - DAY") + paragraph("General", "g") + paragraph("Shot", "s") +
           "<Paragraph><Text>none</Text></Paragraph>" + paragraph("Lyrics", "l") +
           paragraph("Transition", "CUT TO:") + paragraph("Parenthetical", "(p)"),
       "H:INT. A - DAY | O:g | S:s | L:l | T:CUT TO: | P:(p)"},
      {"a blank heading is dropped with its paragraph",
       heading("INT. A - DAY") + heading("  ") + paragraph("Action", "still A"),
       "H:INT. A - DAY | A:still A"},
      {"dual dialogue keeps its inner paragraphs and drops the wrapper",
       heading("INT. A - DAY") + "<Paragraph><DualDialogue>" + paragraph("Character", "ANN") +
           paragraph("Dialogue", "Hi.") + paragraph("Character", "BOB") +
           paragraph("Dialogue", "Yo.") + "</DualDialogue></Paragraph>" +
           paragraph("Action", "After."),
       "H:INT. A - DAY | C:ANN | D:Hi. | C:BOB | D:Yo. | A:After."},
      {"predefined entities, character references and CDATA",
       heading("INT. A &amp; B - DAY") +
           paragraph("Action", "&lt;&gt;&apos;&quot; &#65;&#x42; <![CDATA[&nbsp;]]>"),
       "H:INT. A & B - DAY | A:<>'\" AB &nbsp;"},
      {"line ends inside text are normalised",
       heading("INT. A - DAY") + paragraph("Action", "one\r\ntwo\rthree"),
       "H:INT. A - DAY | A:one\ntwo\nthree"},
      // A script note holding paragraphs of its own inside a heading must not
      // end the heading early, nor add its text.
      {"a script note inside a heading",
       "<Paragraph Type=\"Scene Heading\"><ScriptNote><Paragraph Type=\"Text\"><Text>note"
       "</Text></Paragraph></ScriptNote><Text>INT. A - DAY</Text></Paragraph>" +
           paragraph("Action", "x") + heading("EXT. B - NIGHT"),
       "H:INT. A - DAY | A:x / H:EXT. B - NIGHT"},
      {"text outside Text elements is not read",
       heading("INT. A - DAY") + "<Paragraph Type=\"Action\">&nbsp;<Text>in</Text>out</Paragraph>",
       "H:INT. A - DAY | A:in"},
  };
  for (const Case& c : cases) EXPECT_EQ(outline(read(document(c.content))), c.outline) << c.name;
}

// A title page carries a Content of its own; its end must not end the main
// content, or every later scene would be lost.
TEST(FinalDraftReader, TitlePageContentDoesNotEndTheScript) {
  // Three Content elements: the title page's lies at depth 2 and is passed over, the next is the
  // first directly under the root and is read, and the last comes too late because the main one is
  // already chosen. Two scenes in the first script Content show that reading goes on past a
  // heading.
  const std::string text = fmt::format(
      "{}<FinalDraft><TitlePage><Content>{}</Content></TitlePage><Content>{}</Content>"
      "<Content>{}</Content></FinalDraft>",
      doctype, paragraph("Action", "By me"), heading("INT. A - DAY") + heading("INT. B - DAY"),
      heading("INT. SECOND CONTENT - DAY"));
  EXPECT_EQ(outline(read(text)), "H:INT. A - DAY / H:INT. B - DAY");
}

TEST(FinalDraftReader, SceneProperties) {
  struct Case {
    std::string_view properties;
    std::string_view outline;
    PageLength length;
  };
  // A printed page label replaces the forced break; the heading alone
  // prints two lines, one computed eighth.
  const Case cases[] = {
      {"<SceneProperties Page=\" 3 \" Length=\"1 3/8\"/>", "[3]H:INT. A - DAY", {11, false}},
      {"<SceneProperties Length=\"0\"/>", "=H:INT. A - DAY", {1, false}},
      {"<SceneProperties Length=\"abc\" Page=\"  \"/>", "=H:INT. A - DAY", {1, false}},
      {"<SceneProperties Length=\"1 9/8\"/>", "=H:INT. A - DAY", {17, false}},
  };
  for (const Case& c : cases) {
    const Script script = read(document(fmt::format(
        "<Paragraph Type=\"Scene Heading\" StartsNewPage=\"Yes\">{}<Text>INT. A - DAY</Text>"
        "</Paragraph>",
        c.properties)));
    EXPECT_EQ(outline(script), c.outline) << c.properties;
    // ASSERT, since scenes[0] below must not be indexed when the scene is missing.
    ASSERT_EQ(script.scenes.size(), 1u);
    EXPECT_EQ(script.scenes[0].length, c.length) << c.properties;
  }
}

TEST(FinalDraftLength, ReadsPagesAndEighths) {
  struct Case {
    std::string_view text;
    std::optional<std::uint32_t> eighths;
  };
  // Each part takes a plus sign of its own, so "+1 +3/8" is 11. The large values bracket the
  // 32-bit limit: 536870911 * 8 = 4294967288, 7 more is the largest value that fits, and 8 more is
  // refused.
  const Case cases[] = {
      {"2", 16},
      {"3/8", 3},
      {"1 3/8", 11},
      {"+1 +3/8", 11},
      {"0", 1},
      {"0/8", 1},
      {"1 9/8", 17},
      {"536870911", 4294967288u},
      {"536870911 7/8", 4294967295u},
      {"536870912", std::nullopt},
      {"536870911 8/8", std::nullopt},
      {"abc", std::nullopt},
      {"1 3/4", std::nullopt},
      {"/8", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"1  3/8", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PageLength> length = parse_length(c.text);
    // A refused length maps to nullopt, so one comparison covers both the refused and the readable
    // cases.
    EXPECT_EQ(length ? std::optional(length->eighths) : std::nullopt, c.eighths) << c.text;
    if (length) {
      EXPECT_FALSE(length->manual);
    }
  }
}

TEST(FinalDraftReader, RevisionSpansCountCharactersAndMergeRuns) {
  struct Case {
    std::string_view name;
    std::string revisions;  // the table, after the content
    std::string paragraph;
    std::string_view spans;  // start-end:colour, ...
    std::optional<std::string> color;
  };
  // Two runs with the same id: 6 characters and 5 characters make one span 0-11. Counted in bytes
  // the end would be 12, because the accented letter takes two.
  const std::string runs2 =
      "<Paragraph Type=\"Action\"><Text RevisionID=\"2\">Hello </Text>"
      "<Text RevisionID=\"2\">w\u00F6rld</Text></Paragraph>";
  // `color` is the scene's revision colour and follows the last span: with 0-2 in Pink and 2-3 in
  // "4" it is "4". An id missing from the table stands for itself, and the scene's own colour is
  // used only in the case where no span exists.
  const Case cases[] = {
      {"name wins over colour", "<Revision ID=\"2\" Name=\"Blue\" Color=\"#0000FFFF0000\"/>", runs2,
       "0-11:Blue", "Blue"},
      {"page colour wins over name",
       "<Revision ID=\"2\" Name=\"Blue\" PageColor=\"#9999CCCCFFFF\"/>", runs2,
       "0-11:#9999CCCCFFFF", "#9999CCCCFFFF"},
      {"a white name never marks", "<Revision ID=\"2\" Name=\"White\" PageColor=\"#00FF00\"/>",
       runs2, "", std::nullopt},
      {"a later entry replaces",
       "<Revision ID=\"2\" Name=\"Blue\"/><Revision ID=\"2\" Name=\"Pink\"/>", runs2, "0-11:Pink",
       "Pink"},
      {"an unknown id is its own colour", "",
       "<Paragraph Type=\"Action\"><Text>ab</Text><Text RevisionID=\"7\">cd</Text></Paragraph>",
       "2-4:7", "7"},
      {"id 0 without an entry marks nothing", "",
       "<Paragraph Type=\"Action\"><Text RevisionID=\"0\">ab</Text></Paragraph>", "", std::nullopt},
      {"the paragraph's id stands for runs without one", "<Revision ID=\"3\" Name=\"Pink\"/>",
       "<Paragraph Type=\"Action\" RevisionID=\"3\"><Text>ab</Text><Text RevisionID=\"4\">c"
       "</Text></Paragraph>",
       "0-2:Pink, 2-3:4", "4"},
      {"colour changes start a new span, gaps too", "<Revision ID=\"1\" Name=\"Blue\"/>",
       "<Paragraph Type=\"Action\"><Text RevisionID=\"1\">a</Text><Text>b</Text>"
       "<Text RevisionID=\"1\">c</Text></Paragraph>",
       "0-1:Blue, 2-3:Blue", "Blue"},
      {"a scene colour stands in when nothing is marked", "",
       "<Paragraph Type=\"Action\"><SceneProperties Color=\"Goldenrod\"/><Text>a</Text>"
       "</Paragraph>",
       "", "Goldenrod"},
  };
  for (const Case& c : cases) {
    // The table follows the content, so these cases also show that colours are looked up after the
    // whole document has been walked.
    const Script script = read(document(heading("INT. A - DAY") + c.paragraph,
                                        "<Revisions>" + c.revisions + "</Revisions>"));
    ASSERT_EQ(script.scenes.size(), 1u) << c.name;
    // The heading is block 0 and the case's paragraph block 1, so the index used below needs both.
    ASSERT_EQ(script.scenes[0].blocks.size(), 2u) << c.name;
    std::string spans;
    for (const RevisionSpan& span : script.scenes[0].blocks[1].revisions) {
      if (!spans.empty()) spans += ", ";
      spans += fmt::format("{}-{}:{}", span.start, span.end, span.color);
    }
    EXPECT_EQ(spans, c.spans) << c.name;
    EXPECT_EQ(script.scenes[0].revision_color, c.color) << c.name;
  }
}

TEST(FinalDraftReader, RefusesWhatItCannotReadSafely) {
  struct Case {
    std::string_view name;
    std::string text;
    ScriptErrorKind kind;
  };
  // Has no document type, which parse() accepts; the document type cases add theirs before or
  // after it, so the declaration is what gets them refused.
  const std::string body =
      "<FinalDraft><Content>" + heading("INT. A - DAY") + "</Content></FinalDraft>";
  // "Content too deep" sits at depth 2 and is never taken as the main one. The mismatched end tag
  // fails well before the last byte and is Xml, while the input that ends inside an element is
  // IncompleteScript. The NUL case gives its length explicitly, as a plain literal would stop at
  // the NUL.
  const Case cases[] = {
      {"empty", "", ScriptErrorKind::IncompleteScript},
      {"no Content", "<FinalDraft><Revisions/></FinalDraft>", ScriptErrorKind::IncompleteScript},
      {"Content too deep", "<FinalDraft><X><Content/></X></FinalDraft>",
       ScriptErrorKind::IncompleteScript},
      {"another root", "<Script><Content/></Script>", ScriptErrorKind::IncompleteScript},
      {"a second root", body + "<FinalDraft><Content/></FinalDraft>",
       ScriptErrorKind::IncompleteScript},
      {"ends inside an element", "<FinalDraft><Content>", ScriptErrorKind::IncompleteScript},
      {"mismatched end tag", "<FinalDraft><Content></Contents></FinalDraft>", ScriptErrorKind::Xml},
      {"malformed attributes",
       "<FinalDraft><Content><Paragraph Type=\"Action\" x></Paragraph>"
       "</Content></FinalDraft>",
       ScriptErrorKind::XmlAttribute},
      {"a repeated attribute",
       "<FinalDraft><Content><Paragraph Type=\"Action\" Type=\"Shot\">"
       "</Paragraph></Content></FinalDraft>",
       ScriptErrorKind::XmlAttribute},
      {"custom entity in paragraph text",
       document(heading("INT. A - DAY") + paragraph("Action", "a&nbsp;b")),
       ScriptErrorKind::UnsupportedDocumentType},
      {"bad character reference", document(heading("INT. A - DAY") + paragraph("Action", "&#0;")),
       ScriptErrorKind::Xml},
      {"bare ampersand", document(heading("INT. A - DAY") + paragraph("Action", "a & b")),
       ScriptErrorKind::Xml},
      {"NUL", document(heading("INT. A - DAY") + paragraph("Action", std::string("a\0b", 3))),
       ScriptErrorKind::Xml},
      {"another document type", "<!DOCTYPE FinalDraft SYSTEM \"http://x/fd.dtd\">" + body,
       ScriptErrorKind::UnsupportedDocumentType},
      {"two document types", std::string(doctype) + std::string(doctype) + body,
       ScriptErrorKind::UnsupportedDocumentType},
      {"a document type after the root", body + std::string(doctype),
       ScriptErrorKind::UnsupportedDocumentType},
      {"external entity",
       "<!DOCTYPE FinalDraft [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<FinalDraft><Content><Paragraph Type=\"Scene Heading\"><Text>&x;</Text></Paragraph>"
       "</Content></FinalDraft>",
       ScriptErrorKind::UnsupportedDocumentType},
  };
  for (const Case& c : cases) {
    const auto script = parse(c.text);
    // Stops on an unexpected success, because reading error() from a result that holds a value is
    // undefined.
    ASSERT_FALSE(script) << c.name;
    EXPECT_EQ(script.error().kind, c.kind) << c.name << ": " << to_string(script.error());
  }
}

TEST(FinalDraftReader, LooksAtEntitiesOnlyWhereItReads) {
  // The two &nbsp; references sit in an attribute that is not asked for and in text outside a Text
  // element. Neither reaches append_decoded(), which would refuse both.
  const std::string text = document(
      heading("INT. A - DAY") +
      "<Paragraph Type=\"Action\" Style=\"&nbsp;\"><Text>ok</Text><Note>&nbsp;</Note></Paragraph>");
  EXPECT_EQ(outline(read(text)), "H:INT. A - DAY | A:ok");
}

TEST(FinalDraftReader, NeverExpandsEntities) {
  std::string laughs = "<!DOCTYPE FinalDraft [<!ENTITY a \"aaaaaaaaaa\">";
  char previous = 'a';
  // Each entity refers ten times to the one before. With 10 characters in a, b would be 100 and k,
  // ten steps on, 10^11 characters if expanded.
  for (char name = 'b'; name <= 'k'; ++name) {
    laughs += fmt::format("<!ENTITY {} \"&{};&{};&{};&{};&{};&{};&{};&{};&{};&{};\">", name,
                          previous, previous, previous, previous, previous, previous, previous,
                          previous, previous, previous);
    previous = name;
  }
  laughs +=
      "]><FinalDraft><Content><Paragraph Type=\"Action\"><Text>&k;</Text></Paragraph>"
      "</Content></FinalDraft>";
  const auto script = parse(laughs);
  ASSERT_FALSE(script);
  // The refusal comes from the document type, whose text includes the entity declarations and so
  // differs from the allowed one; the paragraph is not reached.
  EXPECT_EQ(script.error().kind, ScriptErrorKind::UnsupportedDocumentType);
}

TEST(FinalDraftReader, DeepNestingNeitherRecursesNorFails) {
  constexpr int depth = 200000;
  std::string text = "<FinalDraft><Content>" + heading("INT. A - DAY");
  // All X elements open before the first one closes, so the walk goes 200000 levels down and
  // climbs back by parent links. The paragraph after them shows that it returns to the right level
  // with the main Content still open.
  for (int i = 0; i < depth; ++i) text += "<X>";
  for (int i = 0; i < depth; ++i) text += "</X>";
  text += paragraph("Action", "after") + "</Content></FinalDraft>";
  EXPECT_EQ(outline(read(text)), "H:INT. A - DAY | A:after");
}

}  // namespace
}  // namespace kelvo::parsers::fdx
