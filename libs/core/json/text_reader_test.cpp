#include "core/json/json.hpp"
#include "core/json/text_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kelvo::json {
namespace {

std::string outcome(std::string_view text) {
  const auto value = parse(text);
  if (!value) return "error: " + to_string(value.error());
  return value->to_text();
}

TEST(FreeValue, KeepsNumberKindsAndSortsKeys) {
  struct Case {
    std::string_view text;
    std::string_view written;
  };
  const Case cases[] = {
      {R"({"b":1,"a":2})", R"({"a":2,"b":1})"},
      {R"({"a":1,"a":{"x":true}})", R"({"a":{"x":true}})"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551616", "1.8446744073709552e19"},
      {"-9223372036854775809", "-9.223372036854776e18"},
      {"-0", "-0.0"},
      {"1.50", "1.5"},
      {"2e3", "2000.0"},
      {"1E-400", "0.0"},
      {"[ null , true , false , \"\\u00e9\\ud83c\\udfac\\n\" ]", "[null,true,false,\"é🎬\\n\"]"},
      {"\"\\u001f\\u007f/\"", "\"\\u001f\u007f/\""},
      {"[\"plain h\u00e9\", \"h\u00e9 then \\t escaped\", \"\"]",
       "[\"plain hé\",\"hé then \\t escaped\",\"\"]"},
      {"\"a\\\"b\\\\c\\nd\u00e9, then plain text\"", "\"a\\\"b\\\\c\\nd\u00e9, then plain text\""},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.written) << c.text;
}

TEST(FreeValue, EqualityIsKindStrict) {
  EXPECT_NE(*parse("1"), *parse("1.0"));
  EXPECT_NE(*parse("[1]"), *parse("[1.0]"));
  EXPECT_EQ(*parse(R"({"a":1,"b":[2]})"), *parse(R"({"b":[2],"a":1})"));
  EXPECT_EQ(*parse("0.0"), *parse("-0.0"));
  EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
  EXPECT_EQ(Value(std::int64_t{5}), Value(std::uint64_t{5}));
}

TEST(FreeValue, NonFiniteFloatsAreWrittenAsNull) {
  const Value::Array array{Value(std::numeric_limits<double>::infinity()), Value(std::nan(""))};
  EXPECT_EQ(Value(array).to_text(), "[null,null]");
  EXPECT_EQ(to_value(std::nan("")), Value());
}

TEST(TextSyntax, MalformedTextIsRefusedWithItsPlace) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"x", "expected value at line 1 column 1"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"01", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1e", "invalid number at line 1 column 2"},
      {"1e400", "number out of range at line 1 column 5"},
      {"0.5e309", "number out of range at line 1 column 7"},  // large despite the leading 0
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"a\tb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"h\xc3\xa9\xff\"", "invalid unicode code point at line 1 column 5"},
      {"\"ab\x01\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
      {"\"h\xc3\xa9 \\n", "EOF while parsing a string at line 1 column 7"},
      // The same faults past long plain runs.
      {"\"sixteen plain by\x01tes\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 18"},
      {"\"eight by\"tes, then more\"", "trailing characters at line 1 column 11"},
      {"\"eight by\xfftes, then more\"", "invalid unicode code point at line 1 column 10"},
      {"\"seventeen plain b\\q\"", "invalid escape at line 1 column 20"},
      {"\"sixteen plain bytes, no end", "EOF while parsing a string at line 1 column 28"},
      // Bytes below the space that are not JSON white space end no token.
      {"[\x01]", "expected value at line 1 column 2"},
      {"[1,\f2]", "expected value at line 1 column 4"},
      {"{\"a\":1}\v", "trailing characters at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[1]\n\n  x", "trailing characters at line 3 column 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome(c.text), "error: " + std::string(c.error)) << c.text;
}

TEST(TextSyntax, NestingIsCappedBeforeTheStackIs) {
  const std::string deepest_allowed = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(parse(deepest_allowed));
  const std::string too_deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(outcome(too_deep), "error: recursion limit exceeded at line 1 column 128");
  const std::string hostile(100'000, '[');
  EXPECT_EQ(outcome(hostile), "error: recursion limit exceeded at line 1 column 128");
  std::string objects;
  for (int i = 0; i < 100'000; ++i) objects += "{\"a\":";
  EXPECT_EQ(outcome(objects), "error: recursion limit exceeded at line 1 column 636");
}

TEST(FloatText, ShortestFormReadsBack) {
  struct Case {
    double value;
    std::string_view text;
  };
  const Case cases[] = {
      {35.0, "35.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1e20, "1e20"},
      {1.5e20, "1.5e20"},
      {123456.789, "123456.789"},
      {0.00001, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_float(c.value), c.text);
    const auto back = parse(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->as_f64(), c.value) << c.text;
  }
}

TEST(QuotedText, EscapesAnywhereInALongText) {
  struct Case {
    std::string_view text;
    std::string_view quoted;
  };
  // Escapes at the first and last byte of an eight-byte word and past it,
  // next to multi-byte characters, and in a short tail.
  const Case cases[] = {
      {"", R"("")"},
      {"\"bcdefgh", R"("\"bcdefgh")"},
      {"abcdefg\"hijklmno\\pqrstuvwxyz", R"("abcdefg\"hijklmno\\pqrstuvwxyz")"},
      {"0123456789\x01"
       "bcdefghij\x02",
       R"("0123456789\u0001bcdefghij\u0002")"},
      {"h\u00e9llo\"w\u00e9rld, and on\n", "\"h\u00e9llo\\\"w\u00e9rld, and on\\n\""},
      {"\x7f\x80 plain words\x1f", "\"\x7f\x80 plain words\\u001f\""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_quoted(out, c.text);
    EXPECT_EQ(out, c.quoted) << c.text;
  }
}

TEST(DebugText, EscapesLikeADebugString) {
  EXPECT_EQ(debug_quoted("a\"b\\c\n\t\x1b"), R"("a\"b\\c\n\t\u{1b}")");
  EXPECT_EQ(debug_quoted("é"), "\"é\"");
}

TEST(DebugText, EscapesControlsOfAnUnquotedTextOnly) {
  EXPECT_EQ(escape_controls("/films/a\nb\r\x7f\xc2\x85/\"c\" é"),
            R"(/films/a\nb\r\u{7f}\u{85}/"c" é)");
  // A backslash the text held reads apart from an escape.
  EXPECT_EQ(escape_controls("a\\nb"), R"(a\\nb)");
}

}  // namespace
}  // namespace kelvo::json
