#include "core/boards/board.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

TEST(BoardItemJson, SceneIdsAreLeftOutWhenEmpty) {
  struct Case {
    std::string_view json;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"({"x":1,"y":2.5,"width":200,"height":10,"kind":{"Note":{"text":"n"}}})",
       R"({"x":1.0,"y":2.5,"width":200.0,"height":10.0,"kind":{"Note":{"text":"n"}}})"},
      {R"({"x":0,"y":0,"width":1,"height":1,"kind":{"Text":{"text":"t"}},"scene_ids":["s","s"]})",
       R"({"x":0.0,"y":0.0,"width":1.0,"height":1.0,"kind":{"Text":{"text":"t"}},"scene_ids":["s","s"]})"},
      {R"([0,0,1,1,{"SceneLink":["s1"]}])",
       R"({"x":0.0,"y":0.0,"width":1.0,"height":1.0,"kind":{"SceneLink":{"scene_id":"s1"}}})"},
      {R"({"x":0,"y":0,"width":1,"height":1,"kind":{"Image":{"asset_id":"a"}}})",
       R"({"x":0.0,"y":0.0,"width":1.0,"height":1.0,"kind":{"Image":{"asset_id":"a","caption":""}}})"},
      {R"({"x":0,"y":0,"width":1,"height":1,"kind":{"Palette":{"colors":[],"source_image_count":null}}})",
       R"({"x":0.0,"y":0.0,"width":1.0,"height":1.0,"kind":{"Palette":{"colors":[]}}})"},
      {R"({"x":0,"y":0,"width":1,"height":1,"kind":{"Palette":{"colors":["#fff"],"source_image_count":0}}})",
       R"({"x":0.0,"y":0.0,"width":1.0,"height":1.0,"kind":{"Palette":{"colors":["#fff"],"source_image_count":0}}})"},
      {R"({"x":0,"y":0,"width":1,"height":1,"kind":{"Arrow":["a","b"]},"x2":[]})",
       R"({"x":0.0,"y":0.0,"width":1.0,"height":1.0,"kind":{"Arrow":{"from_item_id":"a","to_item_id":"b"}}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<BoardItem>(c.json), c.outcome) << c.json;
}

TEST(BoardItemJson, RefusalsNameTheKindAndField) {
  const std::string item = R"({"x":0,"y":0,"width":1,"height":1,"kind":)";
  struct Case {
    std::string json;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"x":0,"y":0,"width":1,"height":1,"kind":{"Note":{"text":"n"}},"scene_ids":null})",
       "invalid type: null, expected a sequence"},
      {item + R"({"Palette":{}}})", "missing field `colors`"},
      {item + R"({"Palette":{"colors":[],"source_image_count":-1}}})",
       "invalid value: integer `-1`, expected u32"},
      {item + R"({"Palette":{"colors":[],"source_image_count":2.5}}})",
       "invalid type: floating point `2.5`, expected u32"},
      {item + R"("Note"})", "invalid type: unit variant, expected struct variant"},
      {item + R"({"note":{"text":"n"}}})",
       "unknown variant `note`, expected one of `Image`, `Note`, `Text`, `Arrow`, `Palette`, "
       "`SceneLink`"},
      {item + R"({"Note":{"text":"n"},"Text":{"text":"t"}}})",
       "invalid value: map, expected map with a single key"},
      {item + R"({"Arrow":["a","b"]}})", "invalid type: sequence, expected struct variant"},
      {item + R"(7})", "invalid type: integer `7`, expected string or map"},
      {R"([0,0,1,{"Note":{"text":"n"}}])", "invalid type: map, expected f64"},
      {R"([0,0,1,1])", "invalid length 4, expected struct BoardItem with 6 elements"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<BoardItem>(c.json), c.error) << c.json;
  EXPECT_EQ(round_trip<BoardItem>(item + R"({"Arrow":["a"]}})"),
            "error: invalid length 1, expected struct variant BoardItemKind::Arrow with 2 elements "
            "at line 1 column 55");
  EXPECT_EQ(round_trip<BoardItem>(R"({"x":0,"x":0})"),
            "error: duplicate field `x` at line 1 column 10");
}

TEST(BoardItemJson, NonFiniteMeasuresDoNotSurvive) {
  const BoardItem item{.x = std::nan(""), .width = 1, .height = 1, .kind = board_item::Note{"n"}};
  const std::string text = json::to_text(item);
  EXPECT_EQ(text, R"({"x":null,"y":0.0,"width":1.0,"height":1.0,"kind":{"Note":{"text":"n"}}})");
  EXPECT_EQ(json::testing::text_error<BoardItem>(text),
            "invalid type: null, expected f64 at line 1 column 9");
  EXPECT_NE(item, item);  // NaN equals nothing, not even its own copy
}

TEST(BoardJson, ItemsAreKeyedInByteOrder) {
  const std::string note = R"({"x":0,"y":0,"width":1,"height":1,"kind":{"Note":{"text":"n"}}})";
  const std::string later = R"({"x":5,"y":0,"width":1,"height":1,"kind":{"Note":{"text":"m"}}})";
  const auto board = json::from_text<Board>(R"({"name":"Mood","items":{"b":)" + note + R"(,"a":)" +
                                            note + R"(,"B":)" + note + R"(,"b":)" + later + "}}");
  ASSERT_TRUE(board) << json::to_string(board.error());
  std::vector<std::string> ids;
  for (const auto& [id, item] : board->items) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(board->items.at("b").x, 5.0);
  EXPECT_EQ(round_trip<Board>(R"({"name":"Empty","items":{}})"), R"({"name":"Empty","items":{}})");
  EXPECT_EQ(value_error<Board>(R"({"name":"Empty"})"), "missing field `items`");
  EXPECT_EQ(value_error<Board>(R"(["Empty",{},1])"),
            "invalid length 3, expected fewer elements in array");
}

TEST(ExtractedPaletteJson, WritesBothKeys) {
  EXPECT_EQ(json::to_text(ExtractedPalette{.colors = {"#112233"}, .source_image_count = 2}),
            R"({"colors":["#112233"],"source_image_count":2})");
}

}  // namespace
}  // namespace kelvo
