#include "parsers/script_file/parse_script_bytes.hpp"

#include "parsers/testing/script.hpp"
#include "parsers/testing/script_print.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo::parsers {
namespace {

std::string testdata(std::string_view name) {
  std::ifstream in(std::string(KELVO_TESTDATA_DIR) + "/script/testdata/" + std::string(name),
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Script read(ScriptFormat format, std::string_view bytes) {
  auto script = parse_script_bytes(format, bytes);
  EXPECT_TRUE(script) << to_string(script.error());
  return script ? *script : Script{};
}

std::vector<std::string> headings(const Script& script) {
  std::vector<std::string> out;
  for (const ScriptScene& scene : script.scenes) {
    out.push_back(scene.number.value_or("-") + " " + scene.heading);
  }
  return out;
}

// One script written as Fountain, as Final Draft, and printed to PDF from
// the Fountain reading: the three readers agree on scenes and cast.
TEST(ScreenplayFormats, AgreeOnScenesAndCast) {
  const Script fountain = read(ScriptFormat::Fountain, testdata("three_scenes.fountain"));
  const Script fdx = read(ScriptFormat::Fdx, testdata("three_scenes.fdx"));
  const Script pdf = read(ScriptFormat::Pdf, testing::pdf_document(testing::typeset(fountain)));
  const std::vector<std::string> expected{"1 INT. HOSPITAL CORRIDOR - NIGHT",
                                          "2 EXT. PARKING LOT - DAWN",
                                          "3 INT. NURSES' STATION - DAY"};
  const std::vector<std::string> cast{"NURSE", "DOCTOR", "JANITOR"};
  for (const auto& [name, script] :
       {std::pair{"Fountain", &fountain}, std::pair{"Final Draft", &fdx}, std::pair{"PDF", &pdf}}) {
    EXPECT_EQ(headings(*script), expected) << name;
    EXPECT_EQ(script->cast, cast) << name;
  }
  EXPECT_EQ(testing::outline(pdf), testing::outline(fountain));
  ASSERT_EQ(fdx.scenes.size(), 3u);
  EXPECT_EQ(fdx.scenes[1].revision_color, "#9999CCCCFFFF");
  EXPECT_EQ(fdx.scenes[0].length, (PageLength{1, false}));  // stated in the file
}

// The cues a Fountain text marks "^": the second speaker of a dual dialogue.
std::vector<std::string> dual_cues(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.ends_with('^')) continue;
    line.pop_back();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line.starts_with('@') ? line.substr(1) : line);
  }
  return out;
}

// What a reading must keep whatever the print: scene fields, and the blocks
// with line breaks as spaces (print wraps lines) and no page starts.
std::string reading(const Script& script) {
  Script plain = script;
  std::string fields;
  for (ScriptScene& scene : plain.scenes) {
    fields +=
        fmt::format("{} {} [{}] {} {}\n", scene.number.value_or("-"), scene.heading, scene.location,
                    static_cast<int>(scene.int_ext), static_cast<int>(scene.time_of_day));
    for (ScriptBlock& block : scene.blocks) {
      block.page_start.reset();
      std::replace(block.text.begin(), block.text.end(), '\n', ' ');
    }
  }
  std::string cast;
  for (const std::string& name : script.cast) cast += name + ",";
  return fields + testing::outline(plain) + "\ncast " + cast;
}

// Each paper with the action that brings the dual dialogue of the
// shooting script to a page turn on it: A4 holds more lines a page.
struct Print {
  std::string_view name;
  testing::Paper paper;
  int thunder = 0;  // paragraphs of action added to the first scene
};
constexpr Print prints[] = {{"letter", testing::us_letter, 0}, {"A4", testing::a4, 4}};

std::string shooting_source(const Print& print) {
  std::string source = testdata("shooting_script.fountain");
  std::string thunder;
  for (int i = 0; i < print.thunder; ++i) thunder += "Thunder.\n\n";
  source.insert(source.find("A shape passes the window."), thunder);
  return source;
}

std::size_t printed_times(const std::vector<testing::PdfPage>& pages, std::string_view mark) {
  std::size_t count = 0;
  for (const testing::PdfPage& page : pages)
    for (const testing::PdfText& text : page.texts) count += text.text == mark ? 1 : 0;
  return count;
}

// A numbered shooting script printed by Typst on letter and A4 paper, one
// page turned by its /Rotate as a viewer saves it: scene numbers in both
// margins and framing a forced heading, CONTINUED marks where scenes cross
// pages, cues at the top of pages, dual dialogues, one of them over a page
// turn, wrapped parentheticals, a wrapped heading, a dotted prefix and
// mixed-case cues.
TEST(ScreenplayFormats, ShootingScriptPrintedByTypstReadsLikeItsFountain) {
  for (const Print& print : prints) {
    const std::string source = shooting_source(print);
    const Script fountain = read(ScriptFormat::Fountain, source);
    ASSERT_EQ(fountain.scenes.size(), 7u);
    EXPECT_EQ(fountain.cast, (std::vector<std::string>{"ASA", "MULLER", "TOMAS", "MCCLANE"}));
    const std::vector<testing::PdfPage> pages =
        testing::shooting_script(fountain, dual_cues(source), print.paper);
    ASSERT_GE(pages.size(), 3u) << print.name;
    ASSERT_GE(printed_times(pages, "CONTINUED:"), 1u) << print.name;
    // Under both columns of the dual dialogue.
    ASSERT_EQ(printed_times(pages, "(MORE)"), 2u) << print.name;
    const auto printed = testing::typst_document(pages);
    ASSERT_TRUE(printed) << printed.error();
    const std::string turned = testing::rotate_page(*printed, 1, 90);
    EXPECT_EQ(reading(read(ScriptFormat::Pdf, turned)), reading(fountain)) << print.name;
  }
}

// The same shooting script as revised pages print it, on letter and A4:
// scene numbers such as I-3-A as wide as the left margin's column,
// revision heads beside the page number of revised pages (with the word,
// a colour with a date, a date alone), a title 0.8 inch down and the draft
// date and page number 0.8 inch up on every page, from the margin or
// centred over the columns of cues and speech.
TEST(ScreenplayFormats, RevisedShootingScriptPrintedByTypstReadsLikeItsFountain) {
  const std::string_view revisions[] = {"PINK REVISION 1/4/27", "Blue Rev. (12/28/26)",
                                        "Blue (12/28/26)", "12/28/26"};
  for (const Print& print : prints) {
    std::string source = shooting_source(print);
    for (int scene = 1; scene <= 7; ++scene) {
      const std::string number = fmt::format("#{}#", scene);
      source.replace(source.find(number), number.size(), fmt::format("#I-{}-A#", scene));
    }
    const Script fountain = read(ScriptFormat::Fountain, source);
    ASSERT_EQ(fountain.scenes.size(), 7u);
    ASSERT_EQ(fountain.scenes[2].number, "I-3-A");
    const std::vector<testing::PdfPage> pages =
        testing::shooting_script(fountain, dual_cues(source), print.paper);
    // Each revised page carries the forms in turn, from the first or the third.
    for (const auto& [first, centred] : {std::pair{0u, false}, {2u, false}, {0u, true}}) {
      std::vector<testing::PdfPage> revised = pages;
      for (std::size_t i = 0; i < revised.size(); ++i) {
        testing::PdfPage& page = revised[i];
        if (i > 0) {
          const std::string_view revision = revisions[(first + i - 1) % std::size(revisions)];
          // Ending two characters before the page number.
          const double x = page.width - 108 - 7.2 * static_cast<double>(revision.size() + 2);
          page.texts.push_back({x, page.height - 36, std::string(revision)});
        }
        const auto put = [&](double y, std::string text) {
          const double width = 7.2 * static_cast<double>(text.size());
          page.texts.push_back({centred ? (page.width - width) / 2 : 108, y, std::move(text)});
        };
        put(page.height - 57.6, "HARBOUR LIGHT");
        put(57.6, fmt::format("Shooting Draft 12/01/26 - page {}", i + 1));
      }
      const auto printed = testing::typst_document(revised);
      ASSERT_TRUE(printed) << printed.error();
      EXPECT_EQ(reading(read(ScriptFormat::Pdf, *printed)), reading(fountain))
          << print.name << ", revisions from " << first << (centred ? ", centred" : "");
    }
  }
}

// A script paginated as a screenwriting program does, printed by Typst on
// letter, A4 and legal paper with a running head and foot on every page,
// centred or from the margin: forced page turns with one-line paragraphs
// opening or ending two pages each ("Silence.", "They wait.", the clock at
// 3:15 and 4:40), a cue opening a page. Every page turn and every line of
// the script reads back; only the heads and feet go.
TEST(ScreenplayFormats, PagesTurnedByTheWriterReadLikeTheirFountain) {
  using Mark = testing::PageMark;
  struct Furniture {
    std::string_view name;
    std::vector<Mark> marks;
  };
  const Furniture furniture[] = {
      {"centred",
       {{.edge = Mark::Edge::Head, .centred = true, .text = "HARBOUR LIGHT"},
        {.edge = Mark::Edge::Head, .centred = true, .text = "12/01/26", .from_edge = 50.4},
        {.edge = Mark::Edge::Foot, .centred = true, .text = "Page {page} of {pages}"}}},
      {"from the margin",
       {{.edge = Mark::Edge::Head, .text = "HARBOUR LIGHT - Shooting Draft"},
        {.edge = Mark::Edge::Foot, .text = "12/01/26", .from_edge = 50.4},
        {.edge = Mark::Edge::Foot, .centred = true, .text = "- {page} -"}}},
  };
  const Print papers[] = {
      {"letter", testing::us_letter}, {"A4", testing::a4}, {"legal", testing::us_legal}};
  const Script fountain = read(ScriptFormat::Fountain, testdata("page_turns.fountain"));
  const std::string expected = testing::outline(fountain);
  ASSERT_EQ(std::ranges::count(expected, '='), 4) << expected;
  for (const Print& paper : papers) {
    for (const Furniture& f : furniture) {
      const std::vector<testing::PdfPage> pages =
          testing::typeset(fountain, paper.paper, {.marks = f.marks});
      ASSERT_EQ(pages.size(), 5u) << paper.name;
      const auto printed = testing::typst_document(pages);
      ASSERT_TRUE(printed) << printed.error();
      const Script pdf = read(ScriptFormat::Pdf, *printed);
      EXPECT_EQ(testing::outline(pdf), expected) << paper.name << ", " << f.name;
      EXPECT_EQ(pdf.cast, fountain.cast) << paper.name << ", " << f.name;
    }
  }
}

// The lines a Fountain text sets centred, "> text <".
std::vector<std::string> centred_lines(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 2 || line.front() != '>' || line.back() != '<') continue;
    const std::size_t first = line.find_first_not_of(' ', 1);
    const std::size_t last = line.find_last_not_of(' ', line.size() - 2);
    out.push_back(line.substr(first, last - first + 1));
  }
  return out;
}

// The rows of script a page holds on `paper`: from an inch below the top to
// an inch above the bottom, 12 points apart.
int rows_on(testing::Paper paper) { return static_cast<int>((paper.height - 144) / 12) + 1; }

// Pages of one-line paragraphs, the last two rows above the body's foot on
// each page: the same line, numbers aside, at one height on three pages.
std::string filled_pages(testing::Paper paper) {
  const int paragraphs = (rows_on(paper) - 3) / 2 + 1;
  std::string out = "INT. ARCHIVE - NIGHT\n\n";
  for (int page = 0; page < 3; ++page) {
    if (page > 0) out += "===\n\n";
    for (int i = 1; i <= paragraphs - (page == 0 ? 1 : 0); ++i)
      out += fmt::format("Box {} is checked.\n\n", page * 100 + i);
  }
  return out;
}

// Lines of the script that repeat at one height at the top or foot of three
// pages and more, printed by Typst as a screenwriting program paginates on
// letter and A4 under a running head and foot: a one-line paragraph
// opening pages, centred act breaks opening pages right after a speech,
// countdown cards, a line two rows above the foot. Each reads back; only
// the head and foot go.
TEST(ScreenplayFormats, ScriptLinesAtThePageEdgesAreNoHeadOrFoot) {
  using Mark = testing::PageMark;
  const std::vector<Mark> marks{
      {.edge = Mark::Edge::Head, .centred = true, .text = "HARBOUR LIGHT"},
      {.edge = Mark::Edge::Foot, .centred = true, .text = "Page {page} of {pages}"}};
  std::string acts = "FADE IN:\n\n";
  for (int act = 1; act <= 6; ++act) {
    if (act > 1) acts += "===\n\n";
    acts += fmt::format(
        "> ACT {0} <\n\nINT. STAGE {0} - NIGHT\n\nThe lights dim.\n\nMARA\nNot yet.\n\n", act);
  }
  struct Case {
    std::string_view name;
    std::string source;
  };
  const std::string silence =
      "INT. PUMP ROOM - NIGHT\n\nWater drips.\n\nMARA\nDid you hear that?\n\n"
      "===\n\nSilence.\n\nJONAS\nOnly the pumps.\n\n"
      "===\n\nSilence.\n\nA hatch bangs.\n\n"
      "===\n\nSilence.\n\nMARA\nAgain.\n";
  const std::string countdown =
      "INT. VAULT - NIGHT\n\nMARA\nHow long?\n\n"
      "===\n\n11:57 PM.\n\nThe drill whines.\n\n"
      "===\n\n11:58 PM.\n\nSparks.\n\n"
      "===\n\n11:59 PM.\n\nJONAS\nThrough.\n\n"
      "===\n\n> THREE HOURS LATER <\n\nDawn.\n";
  for (const Print& print : {Print{"letter", testing::us_letter}, Print{"A4", testing::a4}}) {
    const Case cases[] = {
        {"a one-line paragraph opening three pages", silence},
        {"centred act breaks after a speech", acts},
        {"countdown cards, and a centred card after a speech", countdown},
        {"a line two rows above the foot", filled_pages(print.paper)},
    };
    for (const Case& c : cases) {
      const Script fountain = read(ScriptFormat::Fountain, c.source);
      const std::vector<testing::PdfPage> pages = testing::typeset(
          fountain, print.paper, {.marks = marks, .centred = centred_lines(c.source)});
      ASSERT_GE(pages.size(), 3u) << c.name;
      const auto printed = testing::typst_document(pages);
      ASSERT_TRUE(printed) << printed.error();
      const Script pdf = read(ScriptFormat::Pdf, *printed);
      EXPECT_EQ(testing::outline(pdf), testing::outline(fountain)) << print.name << ", " << c.name;
      EXPECT_EQ(pdf.cast, fountain.cast) << print.name << ", " << c.name;
    }
  }
}

// A heading, action, cues and speeches in Hebrew and Arabic and lines
// mixing them with Greek, Cyrillic, Chinese and Latin, cues with their
// extension over a parenthetical, and a speech of two lines whose second
// holds no right-to-left letter, printed by Typst on letter and A4 with
// every line set left to right and with each paragraph's direction taken
// from its first letter: read back in the order typed, full stops,
// brackets and all.
TEST(ScreenplayFormats, RightToLeftPrintReadsAsTyped) {
  constexpr std::string_view source = R"(INT. בית הקפה - DAY

דוד מחכה ליד החלון.

@דוד
שלום עולם.

@مريم
مرحبا بالعالم، (لا) كيف حالك؟

MAYA
Café חיים 12 שנים, and more.

הוא אמר "hello world" ויצא.

Ζωή · Жизнь · 生命 · حياة · חיים 🎬 Café

@יעל (O.S.)
(בשקט)
למה אתה מאחר?

@محمد (V.O.)
مرحبا يا صديقي،
你好，朋友。 😀
)";
  const Script fountain = read(ScriptFormat::Fountain, source);
  ASSERT_EQ(fountain.cast.size(), 5u);
  for (const Print& print : {Print{"letter", testing::us_letter}, Print{"A4", testing::a4}}) {
    for (const bool direction_from_text : {false, true}) {
      const auto printed = testing::typst_document(
          testing::typeset(fountain, print.paper, {.direction_from_text = direction_from_text}));
      ASSERT_TRUE(printed) << printed.error();
      const Script pdf = read(ScriptFormat::Pdf, *printed);
      EXPECT_EQ(testing::outline(pdf), testing::outline(fountain))
          << print.name << ", " << direction_from_text;
      EXPECT_EQ(pdf.cast, fountain.cast) << print.name << ", " << direction_from_text;
    }
  }
}

TEST(ScreenplayFormats, TextFormatsMustBeUtf8) {
  const std::string invalid = "INT. HOUSE - DAY\n\n\xC3(\n";
  for (const ScriptFormat format : {ScriptFormat::Fountain, ScriptFormat::Fdx}) {
    const auto script = parse_script_bytes(format, invalid);
    ASSERT_FALSE(script);
    EXPECT_EQ(to_string(script.error()), "This script is not valid UTF-8.");
  }
  const auto pdf = parse_script_bytes(ScriptFormat::Pdf, invalid);  // not checked for UTF-8
  ASSERT_FALSE(pdf);
  EXPECT_EQ(pdf.error().kind, ScriptErrorKind::Pdf);
}

// NUL is valid UTF-8: without a check of its own, a script saved as UTF-16
// would read as no scenes and no error.
TEST(ScreenplayFormats, TextFormatsRefuseNulBytesAndUtf16) {
  const auto utf16le = [](std::string_view ascii) {
    std::string out;
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  const std::string fountain = "INT. HOUSE - DAY\n\nNURSE\nHi.\n";
  const std::string utf16be = '\0' + utf16le(fountain).substr(0, 2 * fountain.size() - 1);
  struct Case {
    std::string_view name;
    std::string bytes;
    ScriptErrorKind kind;
  };
  const Case cases[] = {
      {"little-endian mark", "\xFF\xFE" + utf16le(fountain), ScriptErrorKind::Utf16},
      {"big-endian mark", "\xFE\xFF" + utf16be, ScriptErrorKind::Utf16},
      {"no mark, little-endian", utf16le(fountain), ScriptErrorKind::Utf16},
      {"no mark, big-endian", utf16be, ScriptErrorKind::Utf16},
      {"one NUL in UTF-8 text", fountain + std::string(1, '\0') + "\n", ScriptErrorKind::NulBytes},
      {"a NUL past the sniffed start",
       "INT. HOUSE - DAY\n\n" + std::string(3000, 'x') + std::string(1, '\0'),
       ScriptErrorKind::NulBytes},
  };
  for (const Case& c : cases) {
    for (const ScriptFormat format : {ScriptFormat::Fountain, ScriptFormat::Fdx}) {
      const auto script = parse_script_bytes(format, c.bytes);
      ASSERT_FALSE(script) << c.name;
      EXPECT_EQ(script.error().kind, c.kind) << c.name;
    }
  }
  EXPECT_EQ(to_string(parse_script_bytes(ScriptFormat::Fountain, utf16le(fountain)).error()),
            "This script is saved as UTF-16. Save it as UTF-8 and choose it again.");
  EXPECT_EQ(to_string(ScriptError{ScriptErrorKind::NulBytes}),
            "This script holds NUL bytes, so it is not a text script. Save it as UTF-8 text and "
            "choose it again.");
  // UTF-8 with its mark is still read.
  EXPECT_EQ(read(ScriptFormat::Fountain, "\xEF\xBB\xBF" + fountain).scenes.size(), 1u);
}

TEST(ScreenplayFormats, EmptyInput) {
  EXPECT_EQ(read(ScriptFormat::Fountain, ""), Script{});
  const auto fdx = parse_script_bytes(ScriptFormat::Fdx, "");
  ASSERT_FALSE(fdx);
  EXPECT_EQ(to_string(fdx.error()),
            "Expected a complete Final Draft script with a main Content element.");
}

TEST(ScreenplayFormats, AByteOrderMarkReachesTheReader) {
  // The Final Draft reader takes a leading mark as text before the root,
  // the Fountain reader skips it: neither fails on it.
  const std::string fdx = "\xEF\xBB\xBF" + testdata("three_scenes.fdx");
  EXPECT_EQ(read(ScriptFormat::Fdx, fdx).scenes.size(), 3u);
  const std::string fountain = "\xEF\xBB\xBF" + testdata("three_scenes.fountain");
  EXPECT_EQ(read(ScriptFormat::Fountain, fountain).scenes.size(), 3u);
}

}  // namespace
}  // namespace kelvo::parsers
