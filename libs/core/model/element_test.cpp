#include "core/model/element.hpp"

#include "core/production/scene_tag.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

TEST(ElementJson, MetadataIsAnyJsonButRequired) {
  struct Case {
    std::string_view json;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"({"category":"Cast","name":"Anna","notes":"","metadata":null})",
       R"({"category":"Cast","name":"Anna","cast_num":null,"notes":"","metadata":null})"},
      {R"({"id":"e1","category":"","name":"","cast_num":4294967295,"notes":"","metadata":{"b":1,"a":2,"a":3},"id":"x"})",
       R"({"category":"","name":"","cast_num":4294967295,"notes":"","metadata":{"a":3,"b":1}})"},
      {R"(["Props","Cup",null,"n",[1.0,18446744073709551615]])",
       R"({"category":"Props","name":"Cup","cast_num":null,"notes":"n","metadata":[1.0,18446744073709551615]})"},
      {R"({"category":"Cast","name":"Anna","notes":""})",
       "error: missing field `metadata` at line 1 column 44"},
      {R"({"category":"Cast","name":"Anna","metadata":1})",
       "error: missing field `notes` at line 1 column 46"},
      {R"(["Props","Cup",null,"n"])",
       "error: invalid length 4, expected struct Element with 5 elements at line 1 column 24"},
      {R"({"category":"Cast","name":"Anna","notes":"","metadata":1,"cast_num":-1})",
       "error: invalid value: integer `-1`, expected u32 at line 1 column 70"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<Element>(c.json), c.outcome) << c.json;
}

TEST(ElementEquality, MetadataComparesByKindAndContent) {
  const auto one = json::from_text<Element>(R"(["c","n",null,"",{"a":1,"b":2}])");
  const auto same = json::from_text<Element>(R"(["c","n",null,"",{"b":2,"a":1}])");
  const auto float_one = json::from_text<Element>(R"(["c","n",null,"",{"a":1.0,"b":2}])");
  ASSERT_TRUE(one && same && float_one);
  EXPECT_EQ(*one, *same);
  EXPECT_NE(*one, *float_one);
}

TEST(TagJson, SpanIsOptionalQuantityIsNot) {
  struct Case {
    std::string_view json;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"({"quantity":0,"notes":""})", R"({"span":null,"quantity":0,"notes":""})"},
      {R"({"span":[9,5,2],"quantity":1,"notes":"x"})",
       R"({"span":{"block":9,"start":5,"end":2},"quantity":1,"notes":"x"})"},
      {R"({"span":null,"notes":""})", "error: missing field `quantity` at line 1 column 24"},
      {R"({"span":{"block":0,"start":0},"quantity":1,"notes":""})",
       "error: missing field `end` at line 1 column 29"},
      {R"([null,1,"",0])", "error: trailing characters at line 1 column 12"},
      {R"({"span":"0-2","quantity":1,"notes":""})",
       "error: invalid type: string \"0-2\", expected struct ScriptSpan at line 1 column 13"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<Tag>(c.json), c.outcome) << c.json;
  EXPECT_NE((Tag{.quantity = 1, .notes = "a"}), (Tag{.quantity = 1, .notes = "b"}));
  EXPECT_NE((Tag{.quantity = 1}), (Tag{.span = ScriptSpan{}, .quantity = 1}));
}

TEST(SceneTagJson, NestedRecordsTakeEitherForm) {
  EXPECT_EQ(
      round_trip<SceneTag>(R"(["s1","e1",[[0,1,2],3,"n"]])"),
      R"({"scene_id":"s1","element_id":"e1","tag":{"span":{"block":0,"start":1,"end":2},"quantity":3,"notes":"n"}})");
  EXPECT_EQ(value_error<SceneTag>(R"(["s1","e1"])"),
            "invalid length 2, expected struct SceneTag with 3 elements");
  const SceneTag a{.scene_id = "s1", .element_id = "e1"};
  const SceneTag b{.scene_id = "s2", .element_id = "e1"};
  EXPECT_NE((std::vector{a, b}), (std::vector{b, a}));
}

}  // namespace
}  // namespace kelvo
