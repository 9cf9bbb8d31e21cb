#include "core/rules/pagination.hpp"

#include "core/json/json.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

std::string repeated(std::string_view part, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

// A block of `lines` one-character lines.
ScriptBlock lines_of(BlockKind kind, std::size_t lines,
                     std::optional<ScriptPageStart> page_start = {}) {
  std::string text = "x";
  for (std::size_t i = 1; i < lines; ++i) text += "\nx";
  return {.kind = kind, .text = text, .page_start = std::move(page_start)};
}

ScriptBlock heading(std::optional<ScriptPageStart> page_start = {}) {
  return {
      .kind = BlockKind::Heading, .text = "INT. ROOM - DAY", .page_start = std::move(page_start)};
}

ScriptPageStart source(std::string label) { return page_start::Source{.label = std::move(label)}; }

// Runs of lines on one page as "number/label:count", "~" marking estimated.
std::string page_runs(const std::vector<std::vector<ScriptLine>>& scenes) {
  std::string out;
  std::optional<ScriptPage> current;
  std::size_t run = 0;
  const auto flush = [&] {
    if (!current) return;
    if (!out.empty()) out += ' ';
    out += fmt::format("{}/{}{}:{}", current->number, current->label, current->estimated ? "~" : "",
                       run);
  };
  for (const auto& lines : scenes) {
    for (const ScriptLine& line : lines) {
      if (current && *current == line.page) {
        ++run;
        continue;
      }
      flush();
      current = line.page;
      run = 1;
    }
  }
  flush();
  return out;
}

TEST(ScriptWrap, BreaksAtTheLastWhiteSpaceOrCutsLongWords) {
  struct Case {
    std::string_view name;
    BlockKind kind;
    std::string text;
    std::vector<WrappedLine> lines;
  };
  const std::string sixty(60, 'a');
  const Case cases[] = {
      {"a 61-character word is cut",
       BlockKind::Action,
       sixty + "b",
       {{0, 60, sixty}, {60, 61, "b"}}},
      {"seven characters with a space fit", BlockKind::Action, "abc def", {{0, 7, "abc def"}}},
      {"a space as the 61st character is dropped",
       BlockKind::Action,
       sixty + " b",
       {{0, 60, sixty}, {61, 62, "b"}}},
      {"several spaces at the break are skipped",
       BlockKind::Action,
       sixty + "   b",
       {{0, 60, sixty}, {63, 64, "b"}}},
      {"trailing white space gives no line", BlockKind::Action, sixty + "   ", {{0, 60, sixty}}},
      {"break at the last space within the width",
       BlockKind::Dialogue,
       std::string(30, 'a') + " " + std::string(10, 'b'),
       {{0, 30, std::string(30, 'a')}, {31, 41, std::string(10, 'b')}}},
      {"line feed splits", BlockKind::Action, "A\nB", {{0, 1, "A"}, {2, 3, "B"}}},
      {"final line feed gives an empty line", BlockKind::Action, "A\n", {{0, 1, "A"}, {2, 2, ""}}},
      {"carriage returns are dropped and not counted",
       BlockKind::Action,
       "A\r\r\nB",
       {{0, 1, "A"}, {2, 3, "B"}}},
      {"empty text is one empty line", BlockKind::Action, "", {{0, 0, ""}}},
      {"leading white space stays", BlockKind::Action, "  hi", {{0, 4, "  hi"}}},
      {"white space alone prints", BlockKind::Action, "   ", {{0, 3, "   "}}},
      {"offsets count characters, not bytes",
       BlockKind::Action,
       repeated("\u00E9", 61),
       {{0, 60, repeated("\u00E9", 60)}, {60, 61, "\u00E9"}}},
      {"an ideographic space is white space",
       BlockKind::Action,
       std::string(59, 'a') + "\u3000bb",
       {{0, 59, std::string(59, 'a')}, {60, 62, "bb"}}},
      {"a no-break space counts as white space too",
       BlockKind::Parenthetical,
       std::string(22, 'p') + "\u00A0q",
       {{0, 22, std::string(22, 'p')}, {23, 24, "q"}}},
      {"parentheticals wrap at 23",
       BlockKind::Parenthetical,
       std::string(24, 'p'),
       {{0, 23, std::string(23, 'p')}, {23, 24, "p"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrapped({.kind = c.kind, .text = c.text}), c.lines) << c.name;
  }
}

TEST(ScriptWrap, PrintedLinesAlwaysAddTheKindsBlankLines) {
  struct Case {
    BlockKind kind;
    std::size_t characters;
    std::uint32_t lines;
  };
  const Case cases[] = {
      {BlockKind::Heading, 60, 2},       {BlockKind::Action, 61, 3},
      {BlockKind::Character, 39, 3},     {BlockKind::Dialogue, 36, 2},
      {BlockKind::Parenthetical, 23, 1}, {BlockKind::Transition, 29, 3},
      {BlockKind::Shot, 60, 2},          {BlockKind::Lyrics, 61, 2},
      {BlockKind::Other, 1, 1},
  };
  for (const Case& c : cases) {
    const ScriptBlock block{.kind = c.kind, .text = std::string(c.characters, 'w')};
    EXPECT_EQ(printed_lines(block), c.lines) << json::to_text(c.kind) << " of " << c.characters;
  }
}

TEST(ScriptPagination, CountsFiftyFiveLinesAndHonoursTheSourcePages) {
  using K = BlockKind;
  struct Case {
    std::string_view name;
    std::vector<ScriptScene> scenes;
    std::string_view runs;
  };
  const Case cases[] = {
      {"the 55th counted line stays on the page",
       {{.blocks = {heading(), lines_of(K::Action, 54)}}},
       "1/1~:54 2/2~:1"},
      {"blank lines reaching 55 push the block and are not carried over",
       {{.blocks = {heading(), lines_of(K::Action, 52), lines_of(K::Action, 1),
                    lines_of(K::Action, 53)}}},
       "1/1~:53 2/2~:54"},
      {"dialogue after a character adds no blank line",
       {{.blocks = {heading(), lines_of(K::Character, 1), lines_of(K::Dialogue, 52),
                    lines_of(K::Dialogue, 1)}}},
       "1/1~:54 2/2~:1"},
      {"a block at the top of a page gets no blank line",
       {{.blocks = {heading(), lines_of(K::Action, 55, source("7"))}}},
       "1/1~:1 7/7:55"},
      {"numbering runs on across scenes",
       {{.blocks = {heading(), lines_of(K::Action, 53)}}, {.blocks = {heading()}}},
       "1/1~:54 2/2~:1"},
      {"a first break fixes page 1", {{.blocks = {heading(page_start::Break{})}}}, "1/1:1"},
      {"a later break starts the next page unestimated",
       {{.blocks = {heading(), lines_of(K::Action, 1),
                    lines_of(K::Action, 1, page_start::Break{})}}},
       "1/1~:2 2/2:1"},
      {"a label takes its leading number; the next page counts on",
       {{.blocks = {heading(), lines_of(K::Action, 55, source("12A")), lines_of(K::Action, 1)}}},
       "1/1~:1 12/12A:55 13/13~:1"},
      {"a label without leading digits keeps the number",
       {{.blocks = {heading(), lines_of(K::Action, 1, source("A1"))}}},
       "1/1~:1 1/A1:1"},
      {"the label 0 keeps the number",
       {{.blocks = {heading(), lines_of(K::Action, 1, source("0"))}}},
       "1/1~:1 1/0:1"},
      {"a number too long for 32 bits keeps the number",
       {{.blocks = {heading(), lines_of(K::Action, 1, source("4294967296"))}}},
       "1/1~:1 1/4294967296:1"},
      {"the same label keeps the count",
       {{.blocks = {heading(), lines_of(K::Action, 52), lines_of(K::Action, 2, source("1"))}}},
       "1/1~:53 2/2~:2"},
      {"the same label fixes the page for later lines only",
       {{.blocks = {heading(), lines_of(K::Action, 1, source("1"))}}},
       "1/1~:1 1/1:1"},
      {"the last page number stays",
       {{.blocks = {heading(source("4294967295A")), lines_of(K::Action, 1, page_start::Break{})}}},
       "4294967295/4294967295A:1 4294967295/4294967295:1"},
      {"an omitted scene keeps its heading block's page start",
       {{.blocks = {heading()}},
        {.omitted = true, .blocks = {heading(page_start::Break{}), lines_of(K::Action, 3)}}},
       "1/1~:1 2/2:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(page_runs(paginate(c.scenes)), c.runs) << c.name;
}

TEST(ScriptPagination, MadeUpHeadingsAndRevisedLines) {
  const ScriptScene scenes[] = {
      {.heading = "EXT. YARD - NIGHT",
       .blocks = {{.kind = BlockKind::Action,
                   .text = "aaa\nbbb\nccc",
                   .revisions = {{.start = 3, .end = 5}}}}},
      {.heading = "", .blocks = {}},
      {.heading = "INT. HALL - DAY",
       .omitted = true,
       .blocks = {{.kind = BlockKind::Action,
                   .text = "gone",
                   .revisions = {{.start = 0, .end = 4}}}}},
      {.blocks = {{.kind = BlockKind::Heading,
                   .text = "INT. CAR - DAY",
                   .revisions = {{.start = 14, .end = 14}}}}},
  };
  const auto result = paginate(scenes);
  ASSERT_EQ(result.size(), 4U);
  std::vector<std::string> shown;
  for (const auto& lines : result) {
    for (const ScriptLine& line : lines) {
      shown.push_back(fmt::format("{} {} {}-{} {:?}{}",
                                  line.block_index ? std::to_string(*line.block_index) : "-",
                                  json::to_text(line.kind), line.start, line.end, line.text,
                                  line.revised ? " revised" : ""));
    }
    shown.push_back("|");
  }
  const std::vector<std::string> expected = {
      R"(- "Heading" 0-17 "EXT. YARD - NIGHT")",
      R"(0 "Action" 0-3 "aaa")",  // the span starts at the line feed after it
      R"(0 "Action" 4-7 "bbb" revised)",
      R"(0 "Action" 8-11 "ccc")",
      "|",
      R"(- "Heading" 0-0 "")",
      "|",
      R"(- "Heading" 0-7 "OMITTED")",
      "|",
      R"(0 "Heading" 0-14 "INT. CAR - DAY")",  // an empty span at the end revises nothing
      "|",
  };
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(paginate({}).empty());
}

TEST(ScriptPagination, LinesAreWrittenWithTheirPage) {
  const ScriptScene scene{.omitted = true};
  const auto result = paginate(std::span(&scene, 1));
  ASSERT_EQ(result.size(), 1U);
  ASSERT_EQ(result[0].size(), 1U);
  EXPECT_EQ(json::to_text(result[0][0]),
            R"({"block_index":null,"kind":"Heading","start":0,"end":7,"text":"OMITTED",)"
            R"("revised":false,"page":{"number":1,"label":"1","estimated":true}})");
}

}  // namespace
}  // namespace kelvo
