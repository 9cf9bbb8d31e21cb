#include "core/reports/occurrences.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvo::reports {
namespace {

using Spans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(FindWordsChars, WholeWordsIgnoringCase) {
  struct Case {
    std::string_view text;
    std::u32string needle;
    Spans found;
  };
  const Case cases[] = {
      {"Ann, Anna and ANN.", U"Ann", {{0, 3}, {14, 17}}},
      {"Ann_B", U"Ann", {{0, 3}}},  // an underscore ends a word
      {"Ann2", U"Ann", {}},
      {"2Ann", U"Ann", {}},
      {"O'Ann-Ann", U"Ann", {{2, 5}, {6, 9}}},
      {"Caf\u00E9 Max", U"Max", {{5, 8}}},  // characters, not bytes
      {"Caf\u00E9Max", U"Max", {}},         // a letter beyond ASCII joins the word
      {"\u00E9mile arrives", U"\u00C9MILE", {{0, 5}}},
      {"\u03A3\u039F\u03A3 ok", U"\u03C3\u03BF\u03C3", {{0, 3}}},
      {"\u03C3\u03BF\u03C2", U"\u03A3\u039F\u03A3", {}},  // each character alone: no final sigma
      {"\u0130stanbul", U"i\u0307stanbul", {}},           // one character never matches two
      {"aaaa", U"aa", {}},
      {"aa aa", U"aa", {{0, 2}, {3, 5}}},
      {"Ann", U"", {}},
      {"An", U"Ann", {}},
      {"", U"Ann", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_words_chars(c.text, c.needle), c.found) << c.text;
  }
}

ScriptBlock block(std::string text) { return {.text = std::move(text)}; }

Scene scene(std::uint32_t sort_key, std::optional<std::string> number,
            std::vector<ScriptBlock> blocks) {
  Scene s;
  s.sort_key = sort_key;
  s.script.number = std::move(number);
  s.script.blocks = std::move(blocks);
  return s;
}

// Scenes listed out of script order; "tie" shares sort key 2 with "two".
ProjectSnapshot fixture() {
  ProjectSnapshot p;
  Scene omitted = scene(1, "1", {block("INT. FLAT"), block("Max sleeps.")});
  omitted.status = SceneStatus::Omitted;
  p.scenes = {{"five", scene(5, "5", {block("EXT. PARK"), block("MAX runs. Max falls.")})},
              {"two", scene(2, "2", {block("Maxine waves at max")})},
              {"one", omitted},
              {"tie", scene(2, std::nullopt, {block("Max!")})}};
  p.elements = {{"max", Element{.category = "Cast", .name = "  Max  "}}};
  return p;
}

void tag(ProjectSnapshot& p, std::string scene_id, std::optional<ScriptSpan> span = {},
         std::uint32_t quantity = 1) {
  p.tags.push_back({.scene_id = std::move(scene_id),
                    .element_id = "max",
                    .tag = {.span = span, .quantity = quantity}});
}

ElementMention mention(std::string scene, std::optional<std::string> number, std::uint32_t block,
                       std::uint32_t start, std::uint32_t end, bool tagged) {
  return {.scene_id = std::move(scene),
          .scene_number = std::move(number),
          .span = {block, start, end},
          .already_tagged = tagged};
}

TEST(NameMentions, EveryScenesBlocksInScriptOrder) {
  ProjectSnapshot p = fixture();
  tag(p, "five", ScriptSpan{1, 0, 3});
  const std::vector<ElementMention> tagged{
      mention("one", "1", 1, 0, 3, false),  // omitted scenes are searched too
      mention("two", "2", 0, 16, 19, false), mention("tie", std::nullopt, 0, 0, 3, false),
      mention("five", "5", 1, 0, 3, true),   mention("five", "5", 1, 10, 13, true),
  };
  EXPECT_EQ(element_mentions(p, "max"), tagged);
  EXPECT_EQ(name_mentions(p, "  Max  ", "max"), tagged);

  std::vector<ElementMention> free = tagged;
  for (ElementMention& m : free) m.already_tagged = false;
  EXPECT_EQ(name_mentions(p, "Max", std::nullopt), free);
  EXPECT_TRUE(name_mentions(p, " \u00A0 ", std::nullopt).empty());
  EXPECT_TRUE(element_mentions(p, "nobody").empty());
}

TEST(ElementOccurrences, TaggedScenesInScriptOrder) {
  ProjectSnapshot p = fixture();
  tag(p, "five", ScriptSpan{1, 0, 3}, 2);
  tag(p, "ghost");  // no such scene
  tag(p, "tie");
  tag(p, "two", ScriptSpan{0, 16, 19});
  tag(p, "five", std::nullopt, 0);
  p.tags.push_back({.scene_id = "two", .element_id = "other"});
  const std::vector<ElementOccurrence> expected{
      {.scene_id = "two", .scene_number = "2", .span = ScriptSpan{0, 16, 19}, .quantity = 1},
      {.scene_id = "tie", .scene_number = std::nullopt, .span = std::nullopt, .quantity = 1},
      {.scene_id = "five", .scene_number = "5", .span = ScriptSpan{1, 0, 3}, .quantity = 2},
      {.scene_id = "five", .scene_number = "5", .span = std::nullopt, .quantity = 0},
  };
  EXPECT_EQ(element_occurrences(p, "max"), expected);
  EXPECT_EQ(json::to_text(expected[1]),
            R"({"scene_id":"tie","scene_number":null,"span":null,"quantity":1})");
  EXPECT_EQ(
      json::to_text(mention("two", "2", 0, 16, 19, true)),
      R"({"scene_id":"two","scene_number":"2","span":{"block":0,"start":16,"end":19},"already_tagged":true})");
  EXPECT_TRUE(element_occurrences(p, "nobody").empty());
}

}  // namespace
}  // namespace kelvo::reports
