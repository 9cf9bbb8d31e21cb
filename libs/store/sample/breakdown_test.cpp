/*
 * Checks how the sample screenplay and its breakdown tables become commands: matching scene
 * numbers in lists, finding where a name is mentioned, tagging a scene's cast and elements, and
 * appending whole scripts, cast and elements. The early tests feed small hand-made blocks and
 * rows, so every offset and quantity can be worked out by eye. The script tests run the embedded
 * sample instead, and their totals are tied to its content. The append functions add to a vector
 * the caller owns, so each test starts from an empty or cleared one.
 */
#include "store/sample/breakdown.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::store::sample {
namespace {

// Sets only the kind and text of each block; the order of the list is the block index that the
// expected spans refer to.
std::vector<ScriptBlock> blocks_of(
    std::initializer_list<std::pair<BlockKind, std::string_view>> list) {
  std::vector<ScriptBlock> out;
  for (const auto& [kind, text] : list) out.push_back({.kind = kind, .text = std::string(text)});
  return out;
}

TEST(SampleInScene, MatchesWholeNumbersOnly) {
  struct Case {
    std::string_view list, number;
    bool in;
  };
  constexpr Case cases[] = {
      {"1 7 23", "7", true}, {"10 12", "1", false},  // a prefix is not the scene
      {"10 12", "12", true}, {"", "1", false},      {"110", "10", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(in_scene(c.list, c.number), c.in) << '"' << c.list << "\" / " << c.number;
}

// Spans are half-open and count characters from the start of the block: in "And MAE waits." the
// name begins at 4 and ends before 7. Matching ignores case, and a letter or digit on either side
// rules a match out, while an apostrophe does not.
TEST(SampleSpan, FindsTheFirstWholeWordMentionOutsideTheHeading) {
  struct Case {
    std::string_view name;
    std::vector<ScriptBlock> blocks;
    std::string_view word;
    std::optional<ScriptSpan> span;
  };
  // In "Café · the ferry ticket" the match starts at character 11, though at byte 13 in UTF-8,
  // because é and · take two bytes each. In "raincoat in the rain" the search must go on past the
  // rejected match at 0 to reach 16.
  const Case cases[] = {
      {"a cue after four characters",
       blocks_of(
           {{BlockKind::Heading, "INT. KITCHEN - NIGHT"}, {BlockKind::Action, "And MAE waits."}}),
       "Mae", ScriptSpan{.block = 1, .start = 4, .end = 7}},
      {"named only in the heading",
       blocks_of(
           {{BlockKind::Heading, "INT. MAE'S KITCHEN - NIGHT"}, {BlockKind::Action, "Rain."}}),
       "Mae", std::nullopt},
      {"followed by an apostrophe and s",
       blocks_of({{BlockKind::Heading, "EXT. WHARF - DAY"}, {BlockKind::Action, "Mae's hat."}}),
       "Mae", ScriptSpan{.block = 1, .start = 0, .end = 3}},
      {"inside a longer word, then whole in the next block",
       blocks_of({{BlockKind::Heading, "EXT. WHARF - DAY"},
                  {BlockKind::Action, "Maeve and Mae2 wave."},
                  {BlockKind::Dialogue, "Ask mae."}}),
       "Mae", ScriptSpan{.block = 2, .start = 4, .end = 7}},
      {"next to a letter with a diacritic",
       blocks_of({{BlockKind::Heading, "EXT. WHARF - DAY"}, {BlockKind::Action, "éMae Maeé"}}),
       "Mae", std::nullopt},
      {"after characters of two bytes, counted as characters",
       blocks_of({{BlockKind::Heading, "EXT. WHARF - DAY"},
                  {BlockKind::Action, "Café · the ferry ticket"}}),
       "Ferry ticket", ScriptSpan{.block = 1, .start = 11, .end = 23}},
      {"the second of two occurrences when the first is part of a word",
       blocks_of(
           {{BlockKind::Heading, "EXT. WHARF - DAY"}, {BlockKind::Action, "raincoat in the rain"}}),
       "rain", ScriptSpan{.block = 1, .start = 16, .end = 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(span(c.blocks, c.word), c.span) << c.name;
}

// These rows stay at namespace scope because the tests pass spans that point at them. Scene list
// "1 10" puts Mae in both scenes, so a prefix match could not be told from a real one by her
// alone; the crew's "10 87" does that job.
const CastRow mae{.element_id = "cast-mae", .character = "Mae", .cast_num = 1, .scenes = "1 10"};
const BreakdownRow crew{
    .element_id = "bg-crew", .category = "Background", .name = "Wharf crew", .scenes = "10 87"};
// Covers scene 87 only, so the same crew in scene 10 has no row and falls back to a quantity of 1.
const TagQuantity hundred{.element_id = "bg-crew", .scene = "87", .quantity = 100};

TEST(SampleTags, CastThenElementsWithTheTabledQuantityElseOne) {
  const Breakdown breakdown{.cast = std::span(&mae, 1),
                            .elements = std::span(&crew, 1),
                            .quantities = std::span(&hundred, 1)};
  const auto blocks = blocks_of({{BlockKind::Heading, "EXT. WHARF - NIGHT"},
                                 {BlockKind::Action, "The wharf crew hauls rope."},
                                 {BlockKind::Character, "MAE"}});
  // Mae comes first although the crew is mentioned in an earlier block: the order follows the
  // tables, not the script. "wharf crew" has ten characters from 4, hence the end at 14.
  const std::vector<Command> ten = tags(breakdown, "10", "scene-10", blocks);
  const std::vector<Command> expected_ten = {
      command::TagElement{
          .scene_id = "scene-10",
          .element_id = "cast-mae",
          .value = Tag{.span = ScriptSpan{.block = 2, .start = 0, .end = 3}, .quantity = 1}},
      command::TagElement{
          .scene_id = "scene-10",
          .element_id = "bg-crew",
          .value = Tag{.span = ScriptSpan{.block = 1, .start = 4, .end = 14}, .quantity = 1}},
  };
  EXPECT_EQ(ten, expected_ten);
  const std::vector<Command> eighty_seven = tags(breakdown, "87", "scene-87", blocks);
  ASSERT_EQ(eighty_seven.size(), 1u) << "Mae is not in scene 87";
  EXPECT_EQ(std::get<command::TagElement>(eighty_seven[0]).value->quantity, 100u);
  // With no blocks there is no mention to find, yet Mae still gets her tag for scene 1.
  EXPECT_TRUE(tags(breakdown, "1", "scene-1", {}).size() == 1u) << "scene 1 is not scene 10";
}

TEST(SampleScript, ScenesInOrderEachWithEstimateAndTags) {
  std::vector<Command> commands;
  // The three tables are passed together because the tags are built while the scenes are appended.
  ASSERT_TRUE(append_script(
      commands, screenplay_text(), content().scene_extras,
      {.cast = content().cast, .elements = content().breakdown, .quantities = tag_quantities()}));
  std::vector<const command::SetScene*> scenes;
  std::size_t tag_count = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (const auto* scene = std::get_if<command::SetScene>(&commands[i])) {
      scenes.push_back(scene);
      // Uses the bounds-checked at(), so a scene that came last without an estimate would throw
      // and fail the test rather than read past the end.
      const auto* estimate = std::get_if<command::SetSceneEstimate>(&commands.at(i + 1));
      ASSERT_TRUE(estimate) << scene->id << " is not followed by its estimate";
      EXPECT_EQ(estimate->id, scene->id);
    }
    if (std::holds_alternative<command::TagElement>(commands[i])) ++tag_count;
  }
  ASSERT_EQ(scenes.size(), 88u);
  // A total over the whole sample; editing a scene list in the cast or breakdown tables, or the
  // number of scenes, changes it.
  EXPECT_EQ(tag_count, 594u);
  EXPECT_EQ(scenes.front()->id, "scene-1");
  // Sort keys count from 0 while ids count from 1, so scene-88 has key 87.
  EXPECT_EQ(scenes.front()->value->sort_key, 0u);
  EXPECT_EQ(scenes.back()->id, "scene-88");
  EXPECT_EQ(scenes.back()->value->sort_key, 87u);
  EXPECT_EQ(scenes.front()->value->location_id, content().scene_extras.front().location_id);
  EXPECT_EQ(scenes.front()->value->status, SceneStatus::Unchanged);
}

TEST(SampleScript, PairsScenesWithExtrasUpToTheShorterList) {
  std::vector<Command> commands;
  // Two extras against 88 scenes: pairing stops at the second, giving 2 × 2 = 4 commands, since an
  // empty breakdown yields no tags.
  const auto extras = std::span(content().scene_extras).first(2);
  ASSERT_TRUE(append_script(commands, screenplay_text(), extras, {}));
  EXPECT_EQ(commands.size(), 4u) << "two scenes, each with its estimate, no tags";
}

TEST(SampleScript, AScreenplayThatDoesNotReadIsTheReadersErrorAndAddsNothing) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // The column is that of the last character read, which here equals the length of each text: 12,
  // 14 and 12.
  constexpr Case cases[] = {
      {"{\"scenes\": [", "EOF while parsing a list at line 1 column 12"},
      {"{\"scenes\": []}", "missing field `cast` at line 1 column 14"},
      {"{\"cast\": []}", "missing field `scenes` at line 1 column 12"},
  };
  for (const Case& c : cases) {
    std::vector<Command> commands;
    const Status status = append_script(commands, c.text, content().scene_extras, {});
    ASSERT_FALSE(status) << c.text;
    ASSERT_TRUE(status.error().is<json::Error>()) << debug_string(status.error());
    EXPECT_EQ(to_string(status.error()), c.error);
    // A failed read must leave the vector untouched, so that no half-built script reaches the
    // caller.
    EXPECT_TRUE(commands.empty());
  }
}

TEST(SampleCast, EachMemberIsACastElementFollowedByTheActor) {
  std::vector<Command> commands;
  append_cast(commands, std::span(&mae, 1));
  const std::vector<Command> expected = {
      command::SetElement{.id = "cast-mae",
                          .value = Element{.category = "Cast",
                                           .name = "Mae",
                                           .cast_num = 1u,
                                           .metadata = json::Value::Object{}}},
      command::SetActorName{.id = "cast-mae", .value = std::string()},
  };
  EXPECT_EQ(commands, expected);
  // Cleared because the append functions add to what is there. A breakdown element gives a single
  // command, with no cast number and no actor command after it.
  commands.clear();
  append_elements(commands, std::span(&crew, 1));
  const std::vector<Command> element = {command::SetElement{
      .id = "bg-crew",
      .value = Element{
          .category = "Background", .name = "Wharf crew", .metadata = json::Value::Object{}}}};
  EXPECT_EQ(commands, element);
}

}  // namespace
}  // namespace kelvo::store::sample
