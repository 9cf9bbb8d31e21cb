/*
 * Checks the printed full script against the pagination it is built from. The fixture fills its
 * scenes with words that name their own scene, block and position, so a word found in the PDF's
 * text tells which line landed on which page. The tests paginate the same project separately,
 * render it, and compare the two; smaller snapshots cover markup characters and a project without
 * scenes.
 */
#include "pdf/project/script/full_script.hpp"

#include "pdf/project/project.hpp"
#include "pdf/project/script/printed_script.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace kelvo::pdf {
namespace {

// Words that appear once in the whole script: "s{scene}b{block}w{word}".
std::string words(std::size_t scene, std::size_t block, std::size_t count) {
  // For example, words(3, 0, 2) gives "s3b0w0 s3b0w1"; a count of 0 gives an empty string.
  std::string out;
  for (std::size_t w = 0; w < count; ++w)
    out += fmt::format("{}s{}b{}w{}", w == 0 ? "" : " ", scene, block, w);
  return out;
}

// A line of exactly 60 characters, the whole action measure.
std::string full_measure(std::size_t scene) {
  // A space goes wherever the index leaves 6 when divided by 7, so the line has ordinary word
  // breaks. Scene 0 starts "s0full mmmmmm", while scene 11, one character longer, starts
  // "s11fullmmmmmm", which the asterisk check relies on.
  std::string line = fmt::format("s{}full", scene);
  while (line.size() < 60) line += line.size() % 7 == 6 ? ' ' : 'm';
  // Index 59 is never a space, and the closing 'z' marks the end, so a search for the whole line
  // fails if its tail is wrapped or cut.
  line.back() = 'z';
  return line;
}

// Builds scene n, counted from 0, with the number n + 1. Lengths vary with n so that page breaks
// fall in different kinds of block: dialogue runs from 6 to 38 words and the closing action from
// 10 to 49.
Scene scene_of(std::size_t n) {
  Scene scene;
  scene.sort_key = static_cast<std::uint32_t>(n);
  scene.script.number = std::to_string(n + 1);
  auto& blocks = scene.script.blocks;
  blocks.push_back({.kind = BlockKind::Heading, .text = words(n, 0, 4)});
  blocks.push_back({.kind = BlockKind::Action, .text = full_measure(n)});
  // Each pass adds one speech of three blocks. The bound is n % 5 + 4, so remainders 0 and 1 give
  // one speech (b = 2) and remainders 2 to 4 give two (b = 2 and 5).
  for (std::size_t b = 2; b < 2 + n % 5 + 2; b += 3) {
    blocks.push_back({.kind = BlockKind::Character, .text = words(n, b, 1)});
    blocks.push_back({.kind = BlockKind::Parenthetical, .text = words(n, b + 1, 2)});
    blocks.push_back({.kind = BlockKind::Dialogue, .text = words(n, b + 2, 6 + n % 9 * 4)});
  }
  // 40 and 41 are labels, not positions in the list; they lie beyond any block number the loop can
  // reach, so the words stay unique.
  blocks.push_back({.kind = BlockKind::Action, .text = words(n, 40, 10 + n * 7 % 40)});
  if (n % 4 == 3) blocks.push_back({.kind = BlockKind::Transition, .text = words(n, 41, 2)});
  return scene;
}

// Thirty scenes over several pages; scene 5 has no number, scene 8 is
// Omitted by the latest revision though its screenplay is not marked, and
// scene 11 carries a revised action block.
ProjectSnapshot feature() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Night Ferry";
  for (std::size_t n = 0; n < 30; ++n) {
    Scene scene = scene_of(n);
    // Index 5 would have carried the number 6, so its printed fallback is S6.
    if (n == 5) scene.script.number.reset();
    if (n == 8) scene.status = SceneStatus::Omitted;
    // Block 1 is the full-measure line, which fills exactly one printed line, so the asterisk has
    // one known place to appear.
    if (n == 11) scene.script.blocks[1].revisions = {{.start = 0, .end = 5, .color = "#3366ff"}};
    snapshot.scenes.emplace_back(fmt::format("scene-{:02}", n), std::move(scene));
  }
  return snapshot;
}

// Gives the word as it is printed: headings come out in capitals, while the paginated line keeps
// its original case. Text without a space is returned whole.
std::string first_word(const ScriptLine& line) {
  std::string word = line.text.substr(0, line.text.find(' '));
  if (line.kind == BlockKind::Heading) {
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return word;
}

// Whitespace or an end of the text must stand on both sides, so "s1b0w1" is not found inside
// "s1b0w10". The word enters the pattern unescaped and must be free of regex metacharacters, as
// the words built above are.
bool has_word(const std::string& text, const std::string& word) {
  return std::regex_search(text, std::regex("(^|\\s)" + word + "(\\s|$)"));
}

TEST(FullScript, EveryPageHoldsTheLinesThePaginationPutThere) {
  const ProjectSnapshot snapshot = feature();
  const Project project = Project::make(snapshot);
  const auto pages = paginate(printed_script(project));
  // The pointers refer to lines inside `pages`, which has to stay alive and unchanged while the
  // map is used.
  std::map<std::string, std::vector<const ScriptLine*>> by_label;
  std::vector<std::string> order;
  for (const auto& scene : pages) {
    for (const ScriptLine& line : scene) {
      // Labels are noted at first sight because the map sorts them as text, which would put "10"
      // before "2".
      if (by_label.find(line.page.label) == by_label.end()) order.push_back(line.page.label);
      by_label[line.page.label].push_back(&line);
    }
  }
  ASSERT_GE(order.size(), 4U) << "the fixture should span several pages";

  const auto pdf = project.render(request::FullScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "full-script", testing::Pictures::EveryPage);
  ASSERT_EQ(checked.pages, static_cast<int>(order.size()));
  for (std::size_t p = 0; p < order.size(); ++p) {
    // The first and last lines are the ones that move when a break shifts by a line, so checking
    // both catches a shift either way.
    const auto& lines = by_label[order[p]];
    for (const ScriptLine* line : {lines.front(), lines.back()}) {
      if (line->text.empty()) continue;
      EXPECT_TRUE(has_word(checked.page_text[p], first_word(*line)))
          << "page " << order[p] << " lacks \"" << line->text << "\"";
      // Absence from the following page shows that the line was neither pushed over nor printed
      // twice.
      if (p + 1 < order.size()) {
        EXPECT_FALSE(has_word(checked.page_text[p + 1], first_word(*line))) << line->text;
      }
    }
  }
  // The 60-character line stays one line.
  EXPECT_NE(checked.text.find(full_measure(0)), std::string::npos);
  // Numbers in both margins; the unnumbered scene by its position.
  EXPECT_TRUE(std::regex_search(checked.text, std::regex(R"(\b7\s+S6B0W0 .*\s+7\b)")))
      << checked.text.substr(0, 400);
  EXPECT_TRUE(std::regex_search(checked.text, std::regex(R"(\bS6\s+S5B0W0\b)")));
  // The Omitted scene prints as its number and one line.
  EXPECT_TRUE(std::regex_search(checked.text, std::regex(R"(\b9\s+OMITTED\s+9\b)")));
  // This is the first word of that scene's closing action, so its absence shows that the body was
  // dropped.
  EXPECT_EQ(checked.text.find("s8b40w0"), std::string::npos);
  // The revised line carries an asterisk beyond the right margin.
  EXPECT_TRUE(std::regex_search(checked.text, std::regex(R"(s11fullm[^\n]*\*)")));
}

TEST(FullScript, OmittedStatusMarksTheScreenplayOmittedBeforePagination) {
  const ProjectSnapshot snapshot = feature();
  const auto script = printed_script(Project::make(snapshot));
  ASSERT_EQ(script.size(), 30U);
  // The fixture sets only the scene's status, so a true flag here must have been derived from it
  // by printed_script.
  for (std::size_t n = 0; n < script.size(); ++n) EXPECT_EQ(script[n].omitted, n == 8) << n;
}

TEST(FullScript, ScriptTextPrintsAsTextNeverAsMarkup) {
  ProjectSnapshot snapshot;
  // The title carries a page rule of its own, because it reaches the template by a different field
  // than the script lines.
  snapshot.project.title = "Marks #set page(width: 1pt)";
  const std::string markup = R"(#set page(width: 1pt) $x$ *b* _i_ <a> @b \ end)";
  Scene scene;
  scene.script.number = "1";
  scene.script.blocks = {{.kind = BlockKind::Heading, .text = "int. " + markup},
                         {.kind = BlockKind::Action, .text = markup}};
  snapshot.scenes = {{"s1", scene}};
  const auto pdf = Project::make(snapshot).render(request::FullScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "full-script-markup-as-text");
  EXPECT_EQ(checked.pages, 1);
  EXPECT_NE(checked.text.find(markup), std::string::npos) << checked.text;
  // Headings print in capitals, so the same characters are looked for a second time in that form.
  EXPECT_NE(checked.text.find(R"(INT. #SET PAGE(WIDTH: 1PT) $X$ *B* _I_ <A> @B \ END)"),
            std::string::npos);
  EXPECT_NE(checked.text.find("Marks #set page(width: 1pt)"), std::string::npos);
}

// With no scenes the pagination has no lines to place, yet the document must still come out as one
// page with a notice.
TEST(FullScript, WithoutScenesSaysSo) {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Empty";
  const auto pdf = Project::make(snapshot).render(request::FullScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "full-script-empty");
  EXPECT_EQ(checked.pages, 1);
  EXPECT_NE(checked.text.find("No script scenes."), std::string::npos);
}

}  // namespace
}  // namespace kelvo::pdf
