/*
 * Checks to_pretty_text in three ways: the exact layout of a nested tree, a table of small values
 * with their expected text, and a round trip through parse that must give back an equal tree.
 */
#include "core/json/pretty.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace kelvo::json {
namespace {

TEST(PrettyText, IndentsNestedContainersWithSortedKeysAtEveryDepth) {
  Value::Object inner;
  // "zeta" goes in before "alpha" but is expected after it, so insertion order cannot pass for
  // sorted order.
  inner.emplace("zeta", Value(std::uint64_t{1}));
  inner.emplace("alpha", Value(Value::Array{Value(true), Value(), Value("x")}));
  Value::Object top;
  // The same inner object sits in an array here and directly under "A" below, so its layout is
  // checked at two depths.
  top.emplace("list", Value(Value::Array{Value(Value::Object(inner)), Value(std::int64_t{-3})}));
  top.emplace("b", Value("two"));
  top.emplace("A", Value(inner));  // upper case sorts before lower case by byte
  const std::string expected = R"({
  "A": {
    "alpha": [
      true,
      null,
      "x"
    ],
    "zeta": 1
  },
  "b": "two",
  "list": [
    {
      "alpha": [
        true,
        null,
        "x"
      ],
      "zeta": 1
    },
    -3
  ]
})";
  EXPECT_EQ(to_pretty_text(Value(top)), expected);
}

TEST(PrettyText, WritesEmptyContainersOnOneLineAndScalarsAsTheCompactWriter) {
  struct Case {
    Value value;
    std::string_view text;
  };
  // The lowest std::int64_t is spelled as a subtraction because 9223372036854775808, without its
  // sign, does not fit a signed 64-bit literal.
  const Case cases[] = {
      {Value(Value::Array{}), "[]"},
      {Value(Value::Object{}), "{}"},
      {Value(Value::Object{{"a", Value(Value::Array{})}, {"b", Value(Value::Object{})}}),
       "{\n  \"a\": [],\n  \"b\": {}\n}"},
      {Value(Value::Array{Value(Value::Array{})}), "[\n  []\n]"},
      {Value(35.0), "35.0"},  // a float keeps its decimal point
      {Value(0.1), "0.1"},
      {Value(-1.5e-7), "-1.5e-7"},
      {Value(std::numeric_limits<double>::infinity()), "null"},
      {Value(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
      {Value(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
      {Value("tab\tquote\"é"), R"("tab\tquote\"é")"},
      {Value(Value::Object{{"k\"ey\n", Value(2.5)}}), "{\n  \"k\\\"ey\\n\": 2.5\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_pretty_text(c.value), c.text) << c.value.to_text();
}

TEST(PrettyText, ReadsBackToTheSameTree) {
  const Value tree(Value::Object{
      {"budget", Value(Value::Object{{"lines", Value(Value::Array{Value(1.25), Value(7u)})}})},
      {"empty", Value(Value::Array{})},
      {"name", Value("Martini Shot")},
  });
  const auto read = parse(to_pretty_text(tree));
  // This has to be an ASSERT: after a failed parse there is no value, and the next line
  // dereferences the result.
  ASSERT_TRUE(read) << to_string(read.error());
  EXPECT_EQ(*read, tree);  // kind-strict: 1.25 stays a float, 7 an integer
}

}  // namespace
}  // namespace kelvo::json
