#include "core/script/script_scene.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_error;
using json::testing::value_error;

constexpr std::string_view length_json = R"({"eighths":11,"manual":false})";

std::string scene_json(std::string_view extra_keys) {
  return std::string(R"({"heading":"INT. HOUSE - DAY","int_ext":"Interior","location":"HOUSE",)") +
         R"("time_of_day":"Day","length":)" + std::string(length_json) +
         R"(,"omitted":false,"blocks":[])" + std::string(extra_keys) + "}";
}

TEST(ScriptSceneHeading, OnlyALeadingHeadingBlockCounts) {
  const ScriptBlock heading{.kind = BlockKind::Heading,
                            .text = "INT. HOUSE - DAY",
                            .page_start = page_start::Source{.label = "2A"},
                            .revisions = {{.start = 0, .end = 3, .color = "Blue"}}};
  const ScriptBlock action{.kind = BlockKind::Action, .text = "Rain."};
  EXPECT_EQ(ScriptScene{}.heading_block(), nullptr);
  EXPECT_EQ((ScriptScene{.blocks = {action, heading}}).heading_block(), nullptr);
  const ScriptScene scene{.blocks = {heading, action}};
  ASSERT_NE(scene.heading_block(), nullptr);
  EXPECT_EQ(*scene.heading_block(), heading);
}

TEST(ScriptSceneJson, OptionalsAreWrittenAsNullAndRequiredKeysRefused) {
  EXPECT_EQ(
      round_trip<ScriptScene>(scene_json(R"(,"notes":[1])")),
      R"({"number":null,"heading":"INT. HOUSE - DAY","int_ext":"Interior","location":"HOUSE",)"
      R"("time_of_day":"Day","length":{"eighths":11,"manual":false},"omitted":false,)"
      R"("revision_color":null,"blocks":[]})");
  struct Case {
    std::string_view json;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"heading":"H","int_ext":"Both","location":"L","time_of_day":"Dusk","length":[1,true],"blocks":[]})",
       "missing field `omitted`"},
      {R"({"heading":"H","int_ext":"Both","location":"L","time_of_day":"Dusk","length":[1,true],"omitted":true})",
       "missing field `blocks`"},
      {R"({"heading":"H","int_ext":"Both","location":"L","time_of_day":"Dusk","omitted":true,"blocks":[]})",
       "missing field `length`"},
      {R"({"number":5,"heading":"H","int_ext":"Both","location":"L","time_of_day":"Dusk","length":[1,true],"omitted":true,"blocks":[]})",
       "invalid type: integer `5`, expected a string"},
      {R"({"heading":"H","int_ext":"Both","location":"L","time_of_day":"Dusk","length":[1,true],"omitted":true,"blocks":null})",
       "invalid type: null, expected a sequence"},
      {R"({"heading":"H","int_ext":"Both","location":"L","time_of_day":"Magic Hour","length":[1,true],"omitted":true,"blocks":[]})",
       "unknown variant `Magic Hour`, expected one of `Day`, `Night`, `Dawn`, `Dusk`, `MagicHour`, "
       "`Unspecified`"},
      {R"([null,"H","Both","L","Dusk",[1,true],true,null])",
       "invalid length 8, expected struct ScriptScene with 9 elements"},
      {R"([null,"H","Both","L","Dusk",[1,true],true,null,[],0])",
       "invalid length 10, expected fewer elements in array"},
      {R"("scene")", "invalid type: string \"scene\", expected struct ScriptScene"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<ScriptScene>(c.json), c.error) << c.json;
}

TEST(ScriptBlockJson, PageStartAndRevisionsHaveDefaults) {
  struct Case {
    std::string_view json;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"({"kind":"Action","text":"Rain."})",
       R"({"kind":"Action","text":"Rain.","page_start":null,"revisions":[]})"},
      {R"({"kind":"Action","text":"Rain.","page_start":null,"x":{"y":1}})",
       R"({"kind":"Action","text":"Rain.","page_start":null,"revisions":[]})"},
      {R"(["Dialogue","Hi"])",
       R"({"kind":"Dialogue","text":"Hi","page_start":null,"revisions":[]})"},
      {R"(["Dialogue","Hi",{"Break":null},[[0,2,"Pink"]]])",
       R"({"kind":"Dialogue","text":"Hi","page_start":"Break","revisions":[{"start":0,"end":2,"color":"Pink"}]})"},
      {R"({"kind":"Shot","text":"","page_start":{"Source":""}})",
       R"({"kind":"Shot","text":"","page_start":{"Source":""},"revisions":[]})"},
      {R"({"kind":"Shot","text":"","page_start":{"Source":"a\"b\\"}})",
       R"({"kind":"Shot","text":"","page_start":{"Source":"a\"b\\"},"revisions":[]})"},
      {R"({"kind":"Action","text":"x","revisions":[{"start":3,"end":3,"color":"Blue"}]})",
       R"({"kind":"Action","text":"x","page_start":null,"revisions":[{"start":3,"end":3,"color":"Blue"}]})"},
      {R"(["Dialogue"])",
       "error: invalid length 1, expected struct ScriptBlock with 4 elements at line 1 column 12"},
      {R"(["Dialogue","Hi",null,[],1])", "error: trailing characters at line 1 column 26"},
      {R"({"kind":"Action","text":"x","revisions":null})",
       "error: invalid type: null, expected a sequence at line 1 column 44"},
      {R"({"kind":"Action","text":"x","kind":"Action"})",
       "error: duplicate field `kind` at line 1 column 34"},
      {R"({"kind":"Action","text":"x","page_start":"Source"})",
       "error: invalid type: unit variant, expected newtype variant at line 1 column 50"},
      {R"({"kind":"Action","text":"x","page_start":{"Source":1}})",
       "error: invalid type: integer `1`, expected a string at line 1 column 52"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<ScriptBlock>(c.json), c.outcome) << c.json;
}

TEST(ScriptBlockEquality, RevisionOrderMatters) {
  const RevisionSpan a{.start = 0, .end = 1, .color = "Blue"};
  const RevisionSpan b{.start = 2, .end = 3, .color = "Pink"};
  EXPECT_NE((ScriptBlock{.revisions = {a, b}}), (ScriptBlock{.revisions = {b, a}}));
}

TEST(RevisionSpanJson, CountsAreUnsigned32) {
  EXPECT_EQ(value_error<RevisionSpan>(R"({"start":-1,"end":1,"color":"x"})"),
            "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(value_error<RevisionSpan>(R"({"start":0,"end":4294967296,"color":"x"})"),
            "invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(value_error<RevisionSpan>(R"([0,1])"),
            "invalid length 2, expected struct RevisionSpan with 3 elements");
}

TEST(ScriptEnums, NamesMatchExactly) {
  struct Case {
    std::string_view json;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"("Day")", R"("Day")"},
      {R"({"Night":null})", R"("Night")"},
      {R"("MagicHour")", R"("MagicHour")"},
      {R"("day")",
       "unknown variant `day`, expected one of `Day`, `Night`, `Dawn`, `Dusk`, `MagicHour`, "
       "`Unspecified`"},
      {R"("DAY")",
       "unknown variant `DAY`, expected one of `Day`, `Night`, `Dawn`, `Dusk`, `MagicHour`, "
       "`Unspecified`"},
      {R"({"Night":"x"})", "invalid type: string \"x\", expected unit"},
      {R"({"Day":null,"Night":null})", "invalid value: map, expected map with a single key"},
      {R"(0)", "invalid type: integer `0`, expected string or map"},
  };
  for (const Case& c : cases) {
    const auto parsed = json::parse(c.json);
    ASSERT_TRUE(parsed);
    const auto read = json::from_value<TimeOfDay>(*parsed);
    EXPECT_EQ(read ? json::to_text(*read) : json::to_string(read.error()), c.outcome) << c.json;
  }
  EXPECT_EQ(value_error<ScriptFormat>(R"("PDF")"),
            "unknown variant `PDF`, expected one of `Fdx`, `Fountain`, `Pdf`");
  EXPECT_EQ(value_error<BlockKind>("0"), "invalid type: integer `0`, expected string or map");
  EXPECT_EQ(value_error<ScriptPageStart>(R"({"Source":null})"),
            "invalid type: null, expected a string");
  EXPECT_EQ(value_error<ScriptPageStart>(R"("Source")"),
            "invalid type: unit variant, expected newtype variant");
  EXPECT_EQ(round_trip<ScriptPageStart>(R"({"Break":null})"), R"("Break")");
}

TEST(ScriptJson, ReadsScenesAndCast) {
  const auto script =
      json::from_text<Script>(R"({"cast":["ANNA"],"scenes":[)" + scene_json("") + "]}");
  ASSERT_TRUE(script) << json::to_string(script.error());
  EXPECT_EQ(script->cast, std::vector<std::string>{"ANNA"});
  ASSERT_EQ(script->scenes.size(), 1u);
  EXPECT_EQ(script->scenes[0].length, (PageLength{.eighths = 11, .manual = false}));
  EXPECT_EQ(text_error<Script>(R"({"scenes":[]})"), "missing field `cast` at line 1 column 13");
  EXPECT_EQ(text_error<Script>(R"([[]])"),
            "invalid length 1, expected struct Script with 2 elements at line 1 column 4");
}

}  // namespace
}  // namespace kelvo
