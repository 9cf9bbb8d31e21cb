/*
 * Checks the display text of page lengths, for single lengths and for sums beyond 32 bits, and
 * then the JSON form of `PageLength`, including its error messages.
 */
#include "core/script/eighths.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

TEST(PageLengthText, WritesWholePagesThenUnreducedEighths) {
  struct Case {
    std::uint32_t eighths;
    bool manual;
    std::string_view text;
  };
  // The largest u32 is 536870911 * 8 + 7, so it shows as "536870911 7/8".
  constexpr Case cases[] = {
      {0, false, "0"},      {8, false, "1"},
      {16, false, "2"},     {3, false, "3/8"},
      {7, true, "7/8"},     {4, false, "4/8"},
      {12, false, "1 4/8"}, {11, true, "1 3/8"},
      {9, false, "1 1/8"},  {4294967295u, false, "536870911 7/8"},
  };
  for (const Case& c : cases) {
    // Both functions must agree, and the manual flag must leave no trace in the text.
    EXPECT_EQ(text_form({.eighths = c.eighths, .manual = c.manual}), c.text) << c.eighths;
    EXPECT_EQ(page_text(c.eighths), c.text) << c.eighths;
  }
}

TEST(PageLengthText, SumsPastOneLengthKeepTheSameForm) {
  // One more than a single length can hold; narrowing the sum to 32 bits would give "0".
  EXPECT_EQ(page_text(4294967296U), "536870912");
  EXPECT_EQ(page_text(4294967299U), "536870912 3/8");
  EXPECT_EQ(page_text(std::numeric_limits<std::uint64_t>::max()), "2305843009213693951 7/8");
}

TEST(PageLengthJson, ReadsObjectOrPairOnly) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  // Accepted input is written back in declared order without unknown keys. Both fields are
  // required, in either form.
  const Case cases[] = {
      {R"({"manual":true,"eighths":5})", R"({"eighths":5,"manual":true})"},
      {R"({"eighths":5,"manual":false,"pages":1})", R"({"eighths":5,"manual":false})"},
      {R"([5,true])", R"({"eighths":5,"manual":true})"},
      {R"({"eighths":5})", "error: missing field `manual` at line 1 column 13"},
      {R"([5])",
       "error: invalid length 1, expected struct PageLength with 2 elements at line 1 column 3"},
      {R"([5,true,1])", "error: trailing characters at line 1 column 9"},
      {R"(5)", "error: invalid type: integer `5`, expected struct PageLength at line 1 column 1"},
      {R"({"eighths":-1,"manual":true})",
       "error: invalid value: integer `-1`, expected u32 at line 1 column 13"},
      {R"({"eighths":2.5,"manual":true})",
       "error: invalid type: floating point `2.5`, expected u32 at line 1 column 14"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<PageLength>(c.text), c.outcome) << c.text;
  // A surplus element is trailing characters in text but a wrong length in a parsed array.
  EXPECT_EQ(value_error<PageLength>("[5,true,1]"),
            "invalid length 3, expected fewer elements in array");
}

}  // namespace
}  // namespace kelvo
